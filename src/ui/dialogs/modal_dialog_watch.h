#pragma once
// Knows whether any modal dialog is open: the toolkit's own dialogs and GTK's native ones
// (file choosers, message boxes, the About box), which never join the top-level window list.

#include <wx/modalhook.h>

class ModalDialogWatch final : public wxModalDialogHook {
public:
    ModalDialogWatch();  // watches from now on
    ~ModalDialogWatch() override;

    bool AnyOpen() const { return open > 0; }

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    int open = 0;
};
