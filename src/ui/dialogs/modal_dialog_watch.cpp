#include "ui/dialogs/modal_dialog_watch.h"

#include <wx/defs.h>

ModalDialogWatch::ModalDialogWatch() { Register(); }

ModalDialogWatch::~ModalDialogWatch() { Unregister(); }

int ModalDialogWatch::Enter(wxDialog*)
{
    ++open;
    return wxID_NONE;  // only watching: the dialog shows as usual
}

void ModalDialogWatch::Exit(wxDialog*) { --open; }
