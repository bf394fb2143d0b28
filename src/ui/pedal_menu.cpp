// The Pedal menu: making the configuration permanent (also the button's handler) and
// choosing which attached unit to use.
#include <exception>
#include <vector>

#include <wx/button.h>
#include <wx/log.h>
#include <wx/menu.h>

#include "controller/stored_settings_check.h"
#include "controller/unit_session.h"
#include "ui/display_text.h"
#include "ui/ids.h"
#include "ui/main_frame.h"
#include "ui/supervision_timing.h"
#include "ui/unit_choice.h"

wxMenu* MidiMainFrame::BuildPedalMenu()
{
    auto* pedalMenu = new wxMenu;
    pedalMenu->Append(ID_MENU_MAKE_PERMANENT, "&Make permanent", "Store the current settings in the unit");
    pedalMenu->Append(ID_CHOOSE_UNIT, "&Choose unit...", "Choose which of the attached units to use");
    return pedalMenu;
}

void MidiMainFrame::OnMakePermanent(wxCommandEvent&)
{
    try {
        // An edit still waiting for its upload goes with this one: the unit stores what
        // the window shows, sent whole, and nothing older.
        if (session->IsOpen())
            uploadTimer.Stop();
        const std::vector<std::string> differences = session->StorePermanently(sensors);
        if (!differences.empty()) {
            wxLogMessage("%s", DisplayText(StoredDifferencesLine(differences)));
            return;
        }
        wxLogMessage("%s", "Permanent changes successful");
        makePermanentButton->Disable();
    } catch (const std::exception& e) {
        wxLogMessage("%s", "Error communicating with controller: " + DisplayText(e.what()));
    }
}

void MidiMainFrame::OnUpdateMenuMakePermanent(wxUpdateUIEvent& event)
{
    event.Enable(makePermanentButton->IsEnabled());
}

void MidiMainFrame::OnChooseUnit(wxCommandEvent&)
{
    const std::vector<UnitInfo> units = UnitSession::Enumerate();
    if (units.empty()) {
        wxLogMessage("%s", "No controllers found");
        return;
    }
    const std::optional<std::size_t> choice = AskForUnit(this, units);
    if (!choice)
        return;
    config.Write(LAST_UNIT_KEY, wxString::FromUTF8(UnitKey(units[*choice])));
    config.Flush();

    // The change the window was about to send goes to the unit it was meant for.
    RunPendingUpload();
    pollTimer.Stop();
    session->Close();
    const bool connected = OpenAndReadBack(units[*choice]);
    // A choice that cannot be opened is not asked about again until the units change.
    declinedUnits = connected ? std::vector<std::string>() : UnitSetKey(units);
    UpdateCurves();
    pollTimer.StartOnce(connected ? POLL_INTERVAL_MS : RETRY_INTERVAL_MS);
}
