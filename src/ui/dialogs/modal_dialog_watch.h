#pragma once
// Knows every modal dialog that is open: the toolkit's own dialogs and GTK's native ones
// (file choosers, message boxes, the About box), which never join the top-level window list,
// and can end them all. A window destroyed while one of them runs frees what that dialog's
// loop, and the handler that showed it, still use: a close ends them first, and goes on only
// once the last modal loop has returned.

#include <functional>
#include <vector>

#include <wx/event.h>
#include <wx/modalhook.h>

namespace midi_pedal {

class ModalDialogWatch final : public wxEvtHandler, public wxModalDialogHook {
public:
    ModalDialogWatch();  // watches from now on
    ~ModalDialogWatch() override;

    bool AnyOpen() const { return !open.empty(); }

    // Runs `then` at once when no dialog is open. Otherwise ends every open dialog as its
    // Cancel would, and every dialog that opens meanwhile as soon as its loop runs, and runs
    // `then` from the event loop once the last modal loop has returned (a handler that showed
    // a dialog has then returned too, unless it showed another one, which is ended in turn).
    // A later call replaces a `then` still waiting.
    void EndAllThen(std::function<void()> then);
    // EndAllThen is waiting for dialogs to end.
    bool Ending() const { return static_cast<bool>(afterEnding); }

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    void EndAll();
    void End(wxDialog* dialog);
    void RunOnceAllEnded();

    std::vector<wxDialog*> open;  // in the order they were shown
    std::function<void()> afterEnding;
};

}  // namespace midi_pedal
