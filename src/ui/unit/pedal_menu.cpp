// The Pedal menu: making the configuration permanent (also the button's handler) and
// choosing which attached unit to use, and calibrating the pedal (ui/dialogs/calibration_command.cpp).
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include <wx/button.h>
#include <wx/log.h>
#include <wx/menu.h>

#include "core/unit/stored_differences.h"
#include "core/unit/unit_session.h"
#include "ui/frame/display_text.h"
#include "ui/frame/ids.h"
#include "ui/editing/edit_state.h"
#include "ui/frame/main_frame.h"
#include "ui/sensor_page/sensor_page.h"
#include "ui/unit/unit_log_lines.h"

wxMenu* MidiMainFrame::BuildPedalMenu()
{
    auto* pedalMenu = new wxMenu;
    pedalMenu->Append(ID_MENU_MAKE_PERMANENT, _("&Make permanent"), _("Store the current settings in the unit"));
    pedalMenu->Append(ID_CHOOSE_UNIT, _("&Choose unit..."), _("Choose which of the attached units to use"));
    pedalMenu->Append(ID_RELEASE_UNIT, _("&Release unit"),
                      _("Let another program use the unit until you choose a unit again"));
    pedalMenu->Append(ID_CALIBRATE, _("C&alibrate..."), _("Fit Sensor Min and Sensor Max to the pedal's real travel"));
    pedalMenu->Append(ID_UNIT_INFORMATION, _("&Unit information..."),
                      _("Show the attached units' serial numbers, USB ids and paths, to copy into a bug report"));
    return pedalMenu;
}

void MidiMainFrame::OnMakePermanent(wxCommandEvent&) { StorePermanently(); }

void MidiMainFrame::StorePermanently(std::function<void(bool stored)> done)
{
    // An edit still waiting for its upload goes with this one: the unit stores what the
    // window shows, sent whole, and nothing older.
    if (supervisor->Connected())
        supervisor->CancelScheduledUpload();
    supervisor->Request([this, snapshot = edits->Values(),
                         done = std::move(done)](UnitSession& session) -> UnitWorker::Continuation {
        std::string differences;
        std::string failure;
        std::optional<SensorArray> stored;
        try {
            differences = session.StorePermanently(snapshot);
            stored = session.State().Stored();  // what the check read back
        } catch (const std::exception& e) {
            failure = e.what();
        }
        return [this, snapshot, differences, failure, stored, done] {
            if (stored) {
                edits->SetStoredInUnit(*stored);
                sensorPage->RefreshHelp(edits->StoredInUnit());
            }
            const bool verified = failure.empty() && differences.empty();
            if (!failure.empty()) {
                wxLogMessage("%s", ControllerErrorLine(DisplayText(failure)));
            } else if (!differences.empty()) {
                wxLogMessage("%s", DisplayText(differences));
            } else {
                wxLogMessage("%s", _("Permanent changes successful"));
                // An edit made meanwhile is not stored yet: the button stays for it.
                bool unchanged = true;
                for (int s = 0; s < SENSOR_COUNT; ++s)
                    unchanged = unchanged && SameStoredFields(edits->Values()[s], snapshot[s]);
                if (unchanged)
                    makePermanentButton->Disable();
            }
            RefreshStoredStatus();
            if (done)
                done(verified);
        };
    });
}

void MidiMainFrame::OnUpdateMenuMakePermanent(wxUpdateUIEvent& event)
{
    event.Enable(makePermanentButton->IsEnabled());
}

void MidiMainFrame::OnChooseUnit(wxCommandEvent&) { supervisor->ChooseUnit(); }

void MidiMainFrame::OnReleaseUnit(wxCommandEvent&) { supervisor->ReleaseUnit(); }

void MidiMainFrame::OnUpdateReleaseUnit(wxUpdateUIEvent& event)
{
    event.Enable(supervisor->Connected() && !supervisor->Connecting());
}
