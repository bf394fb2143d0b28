// The Pedal menu: making the configuration permanent (also the button's handler) and
// choosing which attached unit to use, and calibrating the pedal (ui/calibration_command.cpp).
#include <exception>
#include <vector>

#include <wx/button.h>
#include <wx/log.h>
#include <wx/menu.h>

#include "controller/stored_differences.h"
#include "controller/unit_session.h"
#include "ui/display_text.h"
#include "ui/ids.h"
#include "ui/main_frame.h"
#include "ui/supervision_timing.h"
#include "ui/unit_log_lines.h"
#include "ui/unit_choice.h"

wxMenu* MidiMainFrame::BuildPedalMenu()
{
    auto* pedalMenu = new wxMenu;
    pedalMenu->Append(ID_MENU_MAKE_PERMANENT, _("&Make permanent"), _("Store the current settings in the unit"));
    pedalMenu->Append(ID_CHOOSE_UNIT, _("&Choose unit..."), _("Choose which of the attached units to use"));
    pedalMenu->Append(ID_CALIBRATE, _("C&alibrate..."), _("Fit Sensor Min and Sensor Max to the pedal's real travel"));
    pedalMenu->Append(ID_UNIT_INFORMATION, _("&Unit information..."),
                      _("Show the attached units' serial numbers, USB ids and paths, to copy into a bug report"));
    return pedalMenu;
}

void MidiMainFrame::OnMakePermanent(wxCommandEvent&)
{
    // An edit still waiting for its upload goes with this one: the unit stores what the
    // window shows, sent whole, and nothing older.
    if (connected)
        uploadTimer.Stop();
    Request(
        [this, snapshot = sensors](UnitSession& session) -> UnitWorker::Continuation {
            std::string differences;
            std::string failure;
            std::optional<SensorArray> stored;
            try {
                differences = session.StorePermanently(snapshot);
                stored = session.State().Stored();  // what the check read back
            } catch (const std::exception& e) {
                failure = e.what();
            }
            return [this, snapshot, differences, failure, stored] {
                if (stored) {
                    storedInUnit = stored;
                    RefreshControlHelp();
                }
                if (!failure.empty()) {
                    wxLogMessage("%s", ControllerErrorLine(DisplayText(failure)));
                } else if (!differences.empty()) {
                    wxLogMessage("%s", DisplayText(differences));
                } else {
                    wxLogMessage("%s", _("Permanent changes successful"));
                    // An edit made meanwhile is not stored yet: the button stays for it.
                    bool unchanged = true;
                    for (int s = 0; s < SENSOR_COUNT; ++s)
                        unchanged = unchanged && SameStoredFields(sensors[s], snapshot[s]);
                    if (unchanged)
                        makePermanentButton->Disable();
                }
            };
        },
        false);
}

// The menu item copies the button's state, so code that enables or disables the button governs
// both.
void MidiMainFrame::OnUpdateMenuMakePermanent(wxUpdateUIEvent& event)
{
    event.Enable(makePermanentButton->IsEnabled());
}

void MidiMainFrame::OnChooseUnit(wxCommandEvent&)
{
    std::vector<UnitInfo> units;
    Request(
        [&units](UnitSession&) -> UnitWorker::Continuation {
            units = UnitSession::Enumerate();
            return [] {};
        },
        true);
    if (units.empty()) {
        wxLogMessage("%s", _("No controllers found"));
        return;
    }
    const std::optional<std::size_t> choice = AskForUnit(this, units);
    if (!choice)
        return;
    config.Write(LAST_UNIT_KEY, wxString::FromUTF8(UnitKey(units[*choice])));
    config.Flush();

    // The change the window was about to send goes to the unit it was meant for.
    if (uploadTimer.IsRunning()) {
        uploadTimer.Stop();
        RequestUpload(false);
    }
    pollTimer.Stop();
    connected = false;
    Request(
        [this](UnitSession& session) -> UnitWorker::Continuation {
            session.Close();
            unitLock.Release();
            return [] {};
        },
        false);
    ConnectTo(units, UnitChoice{*choice, true}, false);
}
