#include "screen/x_geometry.h"

#include <dlfcn.h>

#include <X11/Xlib.h>
#include <wx/window.h>

wxRect XWindowRect(wxWindow* window)
{
    // GTK's and GDK's functions, from the libraries the toolkit has loaded.
    using GetWindow = void*(void*);
    using GetXid = unsigned long(void*);
    static const auto getWindow = reinterpret_cast<GetWindow*>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const auto getXid = reinterpret_cast<GetXid*>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
    if (!getWindow || !getXid)
        return wxRect();
    void* gdkWindow = getWindow(window->GetHandle());
    if (!gdkWindow)
        return wxRect();
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return wxRect();
    const Window xid = getXid(gdkWindow);
    wxRect rect;
    XWindowAttributes attributes{};
    int x = 0, y = 0;
    Window child = 0;
    if (XGetWindowAttributes(display, xid, &attributes) && attributes.map_state == IsViewable &&
        XTranslateCoordinates(display, xid, DefaultRootWindow(display), 0, 0, &x, &y, &child))
        rect = wxRect(x, y, attributes.width, attributes.height);
    XCloseDisplay(display);
    return rect;
}
