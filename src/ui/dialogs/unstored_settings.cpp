// What the unit runs against what it stores: the status bar says when they differ, and the
// window asks before it lets go of a unit in that state (closing, quitting, choosing another
// unit), since a unit switched off and on again goes back to what it stores.
#include <wx/log.h>
#include <wx/statusbr.h>
#include <wx/translation.h>

#include "ui/editing/edit_state.h"
#include "ui/frame/main_frame.h"
#include "ui/settings/settings.h"
#include "ui/dialogs/unstored_settings_dialog.h"

namespace midi_pedal {

namespace {

constexpr int STORED_STATUS_FIELD = 2;
constexpr int STORED_STATUS_MARGIN = 56;  // the field's padding and, in the last field, the size grip

}  // namespace

bool MidiMainFrame::UnitRunsUnstoredSettings() const
{
    return supervisor && supervisor->Connected() && edits->DiffersFromStored();
}

void MidiMainFrame::RefreshStoredStatus()
{
    wxStatusBar* status = GetStatusBar();
    const bool unstored = UnitRunsUnstoredSettings();
    if (!status || unstored == unstoredShown)
        return;
    unstoredShown = unstored;
    // A third field while there is something to say: otherwise the bar is as it always was.
    if (unstored) {
        const wxString text = _("Not stored in the unit");
        const int widths[] = {-1, -1, status->GetTextExtent(text).GetWidth() + STORED_STATUS_MARGIN};
        status->SetFieldsCount(STORED_STATUS_FIELD + 1, widths);
        status->SetStatusText(text, STORED_STATUS_FIELD);
        status->SetToolTip(_("The unit runs settings it has not stored: click here to make them permanent"));
    } else {
        status->SetFieldsCount(STORED_STATUS_FIELD);
        status->UnsetToolTip();
    }
}

void MidiMainFrame::OnStatusBarClick(wxMouseEvent& event)
{
    event.Skip();
    wxRect field;
    if (unstoredShown && GetStatusBar()->GetFieldsCount() > STORED_STATUS_FIELD &&
        GetStatusBar()->GetFieldRect(STORED_STATUS_FIELD, field) && field.Contains(event.GetPosition()))
        StorePermanently();
}

UnstoredAnswer MidiMainFrame::DecideOnUnstoredSettings()
{
    switch (settings->OnLeavingUnstored()) {
    case LeavingUnstored::store: return UnstoredAnswer::store;
    case LeavingUnstored::leave: return UnstoredAnswer::leave;
    case LeavingUnstored::ask: break;
    }
    UnstoredSettingsDialog question(this);
    const UnstoredAnswer answer = UnstoredSettingsDialog::AnswerOf(question.ShowModal());
    // Cancelling decides nothing, so there is nothing to remember.
    if (question.DoNotAskAgain() && answer != UnstoredAnswer::cancel)
        settings->SetOnLeavingUnstored(answer == UnstoredAnswer::store ? LeavingUnstored::store
                                                                       : LeavingUnstored::leave);
    return answer;
}

}  // namespace midi_pedal
