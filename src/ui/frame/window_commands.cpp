// Handlers behind the window's own menu items: closing hides the window and ends the unit's
// supervision; Always on Top; About. (What an edit does is ui/editing/editing_commands.*.)
#include <utility>

#include <wx/button.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/translation.h>

#include "ui/frame/frame_tables.h"
#include "ui/frame/ids.h"
#include "ui/dialogs/modal_dialog_watch.h"
#include "ui/editing/edit_state.h"
#include "ui/frame/main_frame.h"
#include "ui/gtk/gtk_platform.h"

namespace midi_pedal {

// A close the user may still cancel: the unit may run settings it does not store.
void MidiMainFrame::OnMenuExit(wxCommandEvent&) { Close(); }

bool MidiMainFrame::Closing() const { return closing || dialogs->Ending(); }

void MidiMainFrame::OnCloseWindow(wxCloseEvent& event)
{
    // Hidden and letting go of the unit already: a second request (another signal) adds nothing.
    if (closing)
        return;
    // Never from inside a modal loop (a dialog of ours, a file chooser, the question below):
    // that loop would delete the window under the dialog and the handler that showed it. Each
    // dialog ends as its Cancel would, and the close comes again from the outer loop. A close
    // that may not be vetoed stays so however many come meanwhile.
    if (dialogs->AnyOpen() || dialogs->Ending()) {
        closeForced = closeForced || !event.CanVeto();
        dialogs->EndAllThen([this] { Close(std::exchange(closeForced, false)); });
        if (event.CanVeto())
            event.Veto();
        return;
    }
    // Asked once; a close that cannot wait (a signal, the session ending) is not asked.
    if (event.CanVeto() && !unstoredSettled && UnitRunsUnstoredSettings()) {
        switch (DecideOnUnstoredSettings()) {
        case UnstoredAnswer::cancel:
            event.Veto();
            return;
        case UnstoredAnswer::store:
            // The window stays while the unit stores, and stays open when it did not.
            event.Veto();
            StorePermanently([this](bool stored) {
                // A close that came meanwhile (a signal) goes on without this one.
                if (stored && !Closing()) {
                    unstoredSettled = true;
                    Close();
                }
            });
            return;
        case UnstoredAnswer::leave:
            break;
        }
    }
    // Gone from the screen at once; the process ends once the last upload has reached the
    // unit, however slow it is. Nothing the unit answers meanwhile acts on the window.
    closing = true;
    Hide();
    delete wxLog::SetActiveTarget(new wxLogStderr);
    // Destroyed from the outer loop only, should a dialog have opened after all.
    supervisor->Shutdown([this] { dialogs->EndAllThen([this] { Destroy(); }); });
}

void MidiMainFrame::OnToggleAlwaysOnTop(wxCommandEvent&)
{
    if (OnWayland())
        return;  // the item is disabled there; its accelerator must not pretend either
    const long style = GetWindowStyleFlag();
    alwaysOnTop = !alwaysOnTop;
    SetWindowStyleFlag(alwaysOnTop ? style | wxSTAY_ON_TOP : style & ~wxSTAY_ON_TOP);
}

void MidiMainFrame::OnUpdateAlwaysOnTop(wxUpdateUIEvent& event)
{
    // On Wayland the compositor alone keeps windows above others, and offers a client no way
    // to ask: the item is there, disabled, and its help says why rather than doing nothing.
    if (!OnWayland()) {
        event.Check(alwaysOnTop);
        return;
    }
    event.Enable(false);
    event.Check(false);
    wxMenuItem* item = GetMenuBar() ? GetMenuBar()->FindItem(ID_ALWAYS_ON_TOP) : nullptr;
    const wxString why = _("Not available on Wayland: the desktop alone decides which windows stay on top");
    if (item && item->GetHelp() != why)
        item->SetHelp(why);
}

void MidiMainFrame::OnAbout(wxCommandEvent&)
{
    const wxString version = wxString::Format(wxGetTranslation(PRODUCT_VERSION_FORMAT), PRODUCT_NAME, PRODUCT_VERSION);
    const wxString copyright = wxString::Format(wxGetTranslation(COPYRIGHT_FORMAT), COPYRIGHT_YEAR, COPYRIGHT_HOLDER);
    // TRANSLATORS: the About box's title, with the program's name.
    wxMessageDialog about(this, version + "\n" + copyright, wxString::Format(_("About %s"), BASE_TITLE),
                          wxOK | wxICON_INFORMATION);
    about.ShowModal();
}

}  // namespace midi_pedal
