// Bookkeeping of what the unit holds.
#include "core/unit/unit_state.h"

namespace midi_pedal {

// Remembers the last settings read back and the last sent; Runs() trusts the sent ones only after
// UploadCompleted() follows UploadStarted().
void UnitState::Reset()
{
    *this = UnitState();
}

void UnitState::StoredSettingsRead(const SensorArray& settings)
{
    stored = settings;
}

void UnitState::UploadStarted(const SensorArray& settings)
{
    uploaded = settings;
    upload = Upload::Incomplete;
}

void UnitState::UploadCompleted()
{
    if (uploaded)
        upload = Upload::Complete;
}

bool UnitState::Runs(const SensorArray& settings) const
{
    if (upload != Upload::Complete || !uploaded)
        return false;
    for (int s = 0; s < SENSOR_COUNT; ++s) {
        const SensorSettings& sent = (*uploaded)[static_cast<std::size_t>(s)];
        const SensorSettings& wanted = settings[static_cast<std::size_t>(s)];
        // Fields of a sensor inactive on both sides are not compared; a differing active flag
        // alone settles it.
        if (sent.active != wanted.active || (wanted.active && !SameStoredFields(sent, wanted)))
            return false;
    }
    return true;
}

}  // namespace midi_pedal
