/*
 * Finds GTK's response function by name and emits the cancel response on a dialog that has a
 * native handle.
 */
#include "ui/gtk/gtk_platform.h"

#include <wx/dialog.h>

#include "ui/gtk/gtk_function.h"

namespace midi_pedal {

namespace {

constexpr int GTK_RESPONSE_CANCEL = -6;

using DialogResponse = void(void* dialog, int responseId);

}  // namespace

void CancelNativeDialog(wxDialog& dialog)
{
    // Looked up once, on the first call; a null result is kept too, so later calls also do
    // nothing.
    static const auto respond = GtkFunction<DialogResponse>("gtk_dialog_response");
    if (respond && dialog.GetHandle())
        respond(dialog.GetHandle(), GTK_RESPONSE_CANCEL);
}

}  // namespace midi_pedal
