// The Pedal menu: making the configuration permanent (also the button's handler) and
// choosing which attached unit to use, and calibrating the pedal (ui/dialogs/calibration_command.cpp).
#include <functional>
#include <utility>

#include <wx/button.h>
#include <wx/menu.h>

#include "core/unit/stored_differences.h"
#include "ui/editing/edit_state.h"
#include "ui/frame/ids.h"
#include "ui/frame/main_frame.h"
#include "ui/sensor_page/sensor_page.h"

namespace midi_pedal {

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
    // The supervisor stores what the window shows and says what came of it in the log; the
    // window shows what the unit stores now.
    supervisor->RequestStore([this, done = std::move(done)](const StoreOutcome& outcome) {
        if (outcome.stored) {
            edits->SetStoredInUnit(*outcome.stored);
            sensorPage->RefreshHelp(edits->StoredInUnit());
        }
        if (outcome.verified) {
            // An edit made meanwhile is not stored yet: the button stays for it.
            bool unchanged = true;
            for (int s = 0; s < SENSOR_COUNT; ++s)
                unchanged = unchanged && SameStoredFields(edits->Values()[s], outcome.sent[s]);
            if (unchanged)
                makePermanentButton->Disable();
        }
        RefreshStoredStatus();
        if (done)
            done(outcome.verified);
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

}  // namespace midi_pedal
