// The upload after an edit, and making the unit's configuration permanent.
#include "controller/upload.h"

#include <exception>

#include <wx/button.h>
#include <wx/log.h>

#include "controller/commands.h"
#include "controller/error.h"
#include "controller/exchange.h"
#include "controller/narrow_text.h"
#include "ui/main_frame.h"

void UploadTo(hid_device* device, const std::array<SensorSettings, SENSOR_COUNT>& sensors)
{
    for (const OutputReport& report : UploadSequence(sensors)) {
        if (IsControlChange(report)) {
            SendControlTo(device, report[2], report[3], report[4]);
        } else {
            InputReport reply{};
            ExchangeOrThrow(device, report, reply, RAW_REPLY_TIMEOUT_MS);
        }
    }
}

void MidiMainFrame::UploadSettings()
{
    try {
        UploadTo(device, sensors);
    } catch (const std::exception& e) {
        wxLogMessage("%s", "Error communicating with controller: " + DisplayText(e.what()));
    }
}

void MidiMainFrame::OnMakePermanent(wxCommandEvent&)
{
    try {
        if (!device)
            throw Error("No controllers found");
        SendControl(MIDI_CONTROL_CHANGE, CC_FUNCTION, FUNCTION_MAKE_PERMANENT);
        wxLogMessage("%s", "Permanent changes successful");
        makePermanentButton->Disable();
    } catch (const std::exception& e) {
        wxLogMessage("%s", "Error communicating with controller: " + DisplayText(e.what()));
    }
}
