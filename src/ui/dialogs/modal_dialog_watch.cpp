#include "ui/dialogs/modal_dialog_watch.h"

#include <algorithm>
#include <utility>

#include <wx/dialog.h>
#include <wx/toplevel.h>

#include "ui/gtk/gtk_platform.h"

namespace midi_pedal {

ModalDialogWatch::ModalDialogWatch() { Register(); }

ModalDialogWatch::~ModalDialogWatch() { Unregister(); }

int ModalDialogWatch::Enter(wxDialog* dialog)
{
    open.push_back(dialog);
    // Not from here: the dialog's modal loop does not run yet, and a native one would miss
    // the response. Its loop runs this as its first event.
    if (Ending())
        CallAfter([this, dialog] { End(dialog); });
    return wxID_NONE;  // only watching: the dialog shows as usual
}

void ModalDialogWatch::Exit(wxDialog* dialog)
{
    open.erase(std::remove(open.begin(), open.end(), dialog), open.end());
    // Still inside the dialog's ShowModal: the rest runs once its handler has returned too.
    if (open.empty() && Ending())
        CallAfter(&ModalDialogWatch::RunOnceAllEnded);
}

void ModalDialogWatch::EndAllThen(std::function<void()> then)
{
    if (open.empty()) {
        afterEnding = nullptr;
        then();
        return;
    }
    afterEnding = std::move(then);
    EndAll();
}

void ModalDialogWatch::EndAll()
{
    // The innermost first: an outer dialog's loop only returns once the inner one's has.
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        End(*it);
}

void ModalDialogWatch::End(wxDialog* dialog)
{
    // Only a dialog still open: one that ended meanwhile may be gone.
    if (std::find(open.begin(), open.end(), dialog) == open.end())
        return;
    if (!wxTopLevelWindows.Find(dialog)) {
        CancelNativeDialog(*dialog);
        return;
    }
    if (dialog->IsModal())
        dialog->EndModal(wxID_CANCEL);
}

void ModalDialogWatch::RunOnceAllEnded()
{
    if (!Ending())
        return;
    // A handler that went on to show another dialog: that one is ended too, and waited for.
    if (!open.empty()) {
        EndAll();
        return;
    }
    std::exchange(afterEnding, nullptr)();
}

}  // namespace midi_pedal
