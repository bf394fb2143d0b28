// The read-back of a sensor's stored settings.
#include "core/unit/readback.h"

#include "core/unit/commands.h"
#include "core/unit/exchange.h"

namespace midi_pedal {

void ReadParameters(DeviceChannel& channel, int sensor, SensorSettings& settings)
{
    for (int j = 0; j < PARAMETER_COUNT; ++j) {
        InputReport reply{};
        // A throw at index 3 leaves parameters 0 to 2 already overwritten and the rest as they
        // were, so the record may end up mixed.
        ExchangeOrThrow(channel, ReadParameterReport(sensor, j), reply, RAW_REPLY_TIMEOUT_MS);
        settings.parameters[j] = ParameterFromReply(reply, sensor, j);
    }
}

bool ReadMidiSettings(DeviceChannel& channel, int sensor, SensorSettings& settings)
{
    InputReport reply{};
    // Unlike the parameter loop, a result that is not Ok is returned as false, before the record
    // is touched.
    if (!Exchange(channel, ReadMidiSettingsReport(sensor), reply, RAW_REPLY_TIMEOUT_MS).Ok())
        return false;
    ApplyMidiSettingsReply(reply, settings);
    return true;
}

}  // namespace midi_pedal
