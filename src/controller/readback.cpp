// The read-back of a sensor's stored settings.
#include "controller/readback.h"

#include <wx/slider.h>

#include "controller/commands.h"
#include "controller/exchange.h"
#include "ui/main_frame.h"

// One exchange per parameter. A failure throws midway, leaving the parameters already read in
// settings and the rest as they were.
void ReadParameters(hid_device* device, int sensor, SensorSettings& settings)
{
    for (int j = 0; j < PARAMETER_COUNT; ++j) {
        InputReport reply{};
        ExchangeOrThrow(device, ReadParameterReport(sensor, j), reply, RAW_REPLY_TIMEOUT_MS);
        settings.parameters[j] = ParameterFromReply(reply, sensor, j);
    }
}

// On failure returns false and leaves settings untouched, unlike ReadParameters, which throws.
bool ReadMidiSettings(hid_device* device, int sensor, SensorSettings& settings)
{
    InputReport reply{};
    if (!Exchange(device, ReadMidiSettingsReport(sensor), reply, RAW_REPLY_TIMEOUT_MS).Ok())
        return false;
    ApplyMidiSettingsReply(reply, settings);
    return true;
}

void MidiMainFrame::ReadBack(int sensor)
{
    SensorSettings& settings = sensors[sensor];
    ReadParameters(device, sensor, settings);
    // Setting a slider from code raises no change event: nothing is uploaded.
    for (int j = 0; j < PARAMETER_COUNT; ++j)
        sliders[sensor][j]->SetValue(settings.parameters[j]);
    // The result is dropped: without a reply the sensor keeps its previous MIDI settings and the
    // connection attempt goes on.
    ReadMidiSettings(device, sensor, settings);
}
