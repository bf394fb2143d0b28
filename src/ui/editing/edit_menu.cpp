// The Edit menu: undo and redo over the window's edit history, and going back to the
// settings stored in the unit. Each step goes through the paths a user's edit takes: the
// controls and the curve follow, the upload comes 250 ms later, "Make permanent" is enabled.
#include <wx/event.h>
#include <wx/menu.h>
#include <wx/translation.h>

#include "ui/editing/edit_history.h"
#include "ui/editing/edit_state.h"
#include "ui/editing/editing_commands.h"
#include "ui/frame/frame_tables.h"
#include "ui/frame/ids.h"
#include "ui/sensor_page/sensor_page.h"

namespace midi_pedal {

wxMenu* BuildEditMenu(EditHistory& history)
{
    auto* editMenu = new wxMenu;
    // The history labels both items with the step they concern ("Undo Bending").
    // (Those labels are the toolkit's own, translated by its catalog.)
    editMenu->Append(wxID_UNDO, _("&Undo") + "\tCtrl+Z", _("Undo the last change"));
    editMenu->Append(wxID_REDO, _("&Redo") + "\tCtrl+Shift+Z", _("Redo the last change undone"));
    editMenu->AppendSeparator();
    editMenu->Append(ID_REVERT_TO_STORED, _("Re&vert to stored settings"),
                     _("Set every control to the settings stored in the unit"));
    editMenu->AppendSubMenu(BuildCurveShapeMenu(), _("Curve &shape"), _("Start the curve from a named shape"));
    history.AttachMenu(editMenu);
    return editMenu;
}

bool EditingCommands::TakeKey(const wxKeyEvent& event)
{
    // Ctrl+Y redoes too, as in many editors; a menu item shows one shortcut only.
    if (event.GetModifiers() == wxMOD_CONTROL && event.GetKeyCode() == 'Y' && edits.History().CanRedo()) {
        edits.History().Redo();
        return true;
    }
    return false;
}

void EditingCommands::ShowStep(const SensorArray& values)
{
    edits.TakeStoredFields(values);
    page.ShowValues();
    ValuesEdited();
    edits.StepShown();
}

void EditingCommands::OnUndo(wxCommandEvent&) { edits.History().Undo(); }

void EditingCommands::OnRedo(wxCommandEvent&) { edits.History().Redo(); }

void EditingCommands::OnRevertToStored(wxCommandEvent&)
{
    if (!edits.DiffersFromStored())
        return;
    edits.TakeStoredFields(*edits.StoredInUnit());
    page.ShowValues();
    ValuesEdited();
    edits.RecordStep(wxGetTranslation(REVERT_TO_STORED_STEP));
}

void EditingCommands::OnUpdateRevertToStored(wxUpdateUIEvent& event) { event.Enable(edits.DiffersFromStored()); }

void EditingCommands::OnSliderReleased(wxScrollEvent& event)
{
    edits.EndBurst();  // the next drag is a step of its own
    event.Skip();
}

}  // namespace midi_pedal
