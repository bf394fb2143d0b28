// The desktop: whether GDK runs on Wayland, and the activation token.
#include "ui/gtk/gtk_platform.h"

#include <wx/toplevel.h>

#include "ui/gtk/gtk_function.h"

namespace midi_pedal {

bool OnWayland()
{
    // The default display is one of GDK's Wayland displays; the type exists only where GDK
    // was built with the Wayland backend.
    static const auto defaultDisplay = GtkFunction<void*()>("gdk_display_get_default");
    static const auto waylandDisplayType = GtkFunction<unsigned long()>("gdk_wayland_display_get_type");
    static const auto isA = GtkFunction<int(void*, unsigned long)>("g_type_check_instance_is_a");
    void* display = defaultDisplay ? defaultDisplay() : nullptr;
    return display && waylandDisplayType && isA && isA(display, waylandDisplayType());
}

void UseActivationToken(wxTopLevelWindow& window, const std::string& token)
{
    // GTK passes a startup id on to GDK, which on Wayland activates the window with it at the
    // next present and on X11 sets it as the window's startup notification id.
    static const auto setStartupId = GtkFunction<void(void*, const char*)>("gtk_window_set_startup_id");
    if (setStartupId && window.GetHandle())
        setStartupId(window.GetHandle(), token.c_str());
}

}  // namespace midi_pedal
