// The Edit menu: undo and redo over the window's edit history, and going back to the
// settings stored in the unit. Each step goes through the paths a user's edit takes: the
// controls and the curve follow, the upload comes 250 ms later, "Make permanent" is enabled.
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/slider.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include "ui/frame_tables.h"
#include "ui/ids.h"
#include "ui/main_frame.h"

namespace {

// Whether the sliders of the sensors the window handles agree.
bool SameParameters(const SensorArray& a, const SensorArray& b)
{
    for (int s = 0; s < SENSOR_COUNT; ++s)
        if (a[s].active && a[s].parameters != b[s].parameters)
            return false;
    return true;
}

}  // namespace

wxMenu* MidiMainFrame::BuildEditMenu()
{
    auto* editMenu = new wxMenu;
    // The history labels both items with the step they concern ("Undo Bending").
    // (Those labels are the toolkit's own, translated by its catalog.)
    editMenu->Append(wxID_UNDO, _("&Undo") + "\tCtrl+Z", _("Undo the last change"));
    editMenu->Append(wxID_REDO, _("&Redo") + "\tCtrl+Shift+Z", _("Redo the last change undone"));
    editMenu->AppendSeparator();
    editMenu->Append(ID_REVERT_TO_STORED, _("Re&vert to stored settings"),
                     _("Set every control to the settings stored in the unit"));
    history.AttachMenu(editMenu);

    // Ctrl+Y redoes too, as in many editors; a menu item shows one shortcut only.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetModifiers() == wxMOD_CONTROL && event.GetKeyCode() == 'Y' && history.CanRedo()) {
            history.Redo();
            return;
        }
        event.Skip();
    });
    return editMenu;
}

void MidiMainFrame::RecordStep(const wxString& name, int burstKey)
{
    history.Record(name, shownValues, sensors, burstKey);
    shownValues = sensors;
    if (burstKey != 0) {
        if (burstTimer.GetOwner() != this)
            burstTimer.SetOwner(this, ID_BURST_TIMER);
        burstTimer.StartOnce(EDIT_BURST_MS);
    }
}

void MidiMainFrame::ValuesReplaced()
{
    history.EndBurst();
    shownValues = sensors;
}

void MidiMainFrame::SetControlValues(const SensorArray& values)
{
    for (int s = 0; s < SENSOR_COUNT; ++s) {
        if (!sensors[s].active)
            continue;
        CopyStoredFields(values[s], sensors[s]);
        for (int k = 0; k < PARAMETER_COUNT; ++k)
            sliders[s][k]->SetValue(sensors[s].parameters[k]);
    }
    mainPanel->TransferDataToWindow();
}

void MidiMainFrame::ShowEditValues(const SensorArray& values)
{
    SetControlValues(values);
    ValuesEdited();
    shownValues = sensors;

    // Back at the sliders of the preset the title names, the mark goes; away from them it
    // comes, as after any slider movement.
    if (titleNamesPreset) {
        modified = !SameParameters(sensors, presetValues);
        SetTitle(modified ? presetTitle + MODIFIED_MARK : presetTitle);
    }
}

void MidiMainFrame::OnUndo(wxCommandEvent&) { history.Undo(); }

void MidiMainFrame::OnRedo(wxCommandEvent&) { history.Redo(); }

void MidiMainFrame::OnRevertToStored(wxCommandEvent&)
{
    if (!storedInUnit || !AnyStoredFieldDiffers(sensors, *storedInUnit))
        return;
    SetControlValues(*storedInUnit);
    ValuesEdited();
    RecordStep(wxGetTranslation(REVERT_TO_STORED_STEP));
}

void MidiMainFrame::OnUpdateRevertToStored(wxUpdateUIEvent& event)
{
    event.Enable(storedInUnit && AnyStoredFieldDiffers(sensors, *storedInUnit));
}

void MidiMainFrame::OnBurstTimer(wxTimerEvent&)
{
    // A drag lasts while the button is held, however long the thumb rests.
    if (wxGetMouseState().LeftIsDown())
        burstTimer.StartOnce(EDIT_BURST_MS);
    else
        history.EndBurst();
}

void MidiMainFrame::OnSliderReleased(wxScrollEvent& event)
{
    history.EndBurst();  // the next drag is a step of its own
    event.Skip();
}
