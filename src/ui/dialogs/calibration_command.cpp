// Pedal > Calibrate...: the unit runs a neutral configuration while the calibration dialog
// collects the pedal's raw positions; Apply moves Sensor Min and Sensor Max as one edit, and
// every other ending puts the user's configuration back on the unit as it was.
#include <wx/log.h>
#include <wx/slider.h>

#include "core/unit/commands.h"
#include "core/curve/calibration.h"
#include "ui/dialogs/calibration_dialog.h"
#include "ui/frame/frame_tables.h"
#include "ui/editing/edit_state.h"
#include "ui/editing/editing_commands.h"
#include "ui/frame/main_frame.h"
#include "ui/sensor_page/sensor_page.h"

namespace midi_pedal {

void MidiMainFrame::OnCalibrate(wxCommandEvent&)
{
    if (!supervisor->Connected() || supervisor->Connecting()) {
        wxLogMessage("%s", _("Calibration needs a connected controller: connect the pedal unit and try again"));
        return;
    }
    // An edit still waiting for its upload reaches the unit first: that is what the unit
    // gets back when calibration ends without Apply.
    supervisor->SendScheduledUpload();

    SensorArray neutral = edits->Values();
    for (int s = 0; s < SENSOR_COUNT; ++s)
        if (neutral[s].active)
            neutral[s] = NeutralSettings(edits->Values()[s]);
    // Not an upload the worker may replace: the one for the user's pending edit goes first.
    supervisor->RequestNeutralUpload(neutral);

    CalibrationDialog dialog(this);
    bool unitLost = false;
    supervisor->SetPollHook([&dialog, &unitLost](const std::optional<InputReport>& reply) {
        if (!reply) {
            unitLost = true;
            if (dialog.IsModal())
                dialog.EndModal(wxID_CANCEL);
            return;
        }
        if ((*reply)[POLL_FLAG_OFFSET] != 0)
            dialog.AddReading((*reply)[0]);
    });
    const int answer = dialog.ShowModal();
    supervisor->SetPollHook(nullptr);

    if (unitLost)
        wxLogMessage("%s", _("Calibration stopped: the controller went away"));
    if (answer == wxID_APPLY && !unitLost && supervisor->Connected() && dialog.Proposal()) {
        const CalibrationProposal proposal = *dialog.Proposal();
        // The edit's own upload, a quarter second later, replaces the neutral configuration.
        editing->SetSensorRange(0, proposal.sensorMin, proposal.sensorMax);
        wxLogMessage(_("Calibration applied: Sensor Min %d, Sensor Max %d"), proposal.sensorMin, proposal.sensorMax);
    } else if (supervisor->Connected()) {
        supervisor->RequestUpload();  // the user's configuration, unchanged in the window
    }
}

}  // namespace midi_pedal
