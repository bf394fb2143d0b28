// The window's values, their history and the title that follows them.
#include "ui/edit_state.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include "ui/frame_tables.h"
#include "ui/ids.h"

const char BASE_TITLE[] = "Brannick MIDI Pedal Controller";

namespace {

// Whether the sliders of the sensors the window handles agree.
bool SameParameters(const SensorArray& a, const SensorArray& b)
{
    for (int s = 0; s < SENSOR_COUNT; ++s)
        if (a[s].active && a[s].parameters != b[s].parameters)
            return false;
    return true;
}

}  // namespace

EditState::EditState(EditHistory::ShowValues showStep, SetTitle setTitle)
    : history(std::move(showStep), EDIT_HISTORY_STEPS), burstTimer(this, ID_BURST_TIMER), setTitle(std::move(setTitle))
{
    for (int s = 0; s < SENSOR_COUNT; ++s)
        values[s] = DefaultSensorSettings(s);
    Bind(wxEVT_TIMER, &EditState::OnBurstTimer, this, ID_BURST_TIMER);
}

void EditState::RecordStep(const wxString& name, int burstKey)
{
    history.Record(name, shownValues, values, burstKey);
    shownValues = values;
    if (burstKey != 0)
        burstTimer.StartOnce(EDIT_BURST_MS);
}

void EditState::ValuesReplaced()
{
    history.EndBurst();
    shownValues = values;
}

void EditState::StepShown()
{
    shownValues = values;
    // Back at the sliders of the preset the title names, the mark goes; away from them it
    // comes, as after any slider movement.
    if (titleNamesPreset) {
        modified = !SameParameters(values, presetValues);
        setTitle(modified ? presetTitle + MODIFIED_MARK : presetTitle);
    }
}

void EditState::Edited()
{
    ownValues = true;
    // A title that names a preset gets one modification mark; the bare title never does.
    if (titleNamesPreset && !modified) {
        modified = true;
        setTitle(presetTitle + MODIFIED_MARK);
    }
}

void EditState::ShowBaseTitle()
{
    setTitle(BASE_TITLE);
    titleNamesPreset = false;
    modified = false;
}

void EditState::ShowPresetName(const wxString& path)
{
    // Replaces any modification mark.
    presetTitle = wxString(BASE_TITLE) + " - " + wxFileName(path).GetName();
    presetValues = values;
    setTitle(presetTitle);
    titleNamesPreset = true;
    modified = false;
}

bool EditState::DiffersFromStored() const { return storedInUnit && AnyStoredFieldDiffers(values, *storedInUnit); }

void EditState::OnBurstTimer(wxTimerEvent&)
{
    // A drag lasts while the button is held, however long the thumb rests.
    if (wxGetMouseState().LeftIsDown())
        burstTimer.StartOnce(EDIT_BURST_MS);
    else
        history.EndBurst();
}
