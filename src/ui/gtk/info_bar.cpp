// GTK's info bar: the sensitivity of its buttons, which the toolkit does not set.
#include <wx/window.h>

#include "ui/gtk/gtk_function.h"
#include "ui/gtk/gtk_platform.h"

namespace midi_pedal {

void EnableInfoBarButton(wxWindow* infoBar, int buttonId, bool enabled)
{
    static const auto setSensitive = GtkFunction<void(void*, int, int)>("gtk_info_bar_set_response_sensitive");
    if (setSensitive && infoBar && infoBar->GetHandle())
        setSensitive(infoBar->GetHandle(), buttonId, enabled ? 1 : 0);
}

}  // namespace midi_pedal
