/*
 * Asks the X server where windows really sit on the root window, over short-lived connections of
 * its own, and adds the frame a window manager announces for them. The toolkit's own windows are
 * reached through GTK and GDK functions looked up at run time, which give the X id; another
 * process's windows are found by walking the server's window tree. Both paths read properties
 * through one helper that returns an empty list on failure, so callers check the element count
 * before using the values. Failures show as an empty rectangle or as geometry without the frame.
 */
#include "screen/x_geometry.h"

#include <dlfcn.h>

#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <wx/window.h>

wxRect XWindowRect(wxWindow* window)
{
    // GTK's and GDK's functions, from the libraries the toolkit has loaded.
    using GetWindow = void*(void*);
    using GetXid = unsigned long(void*);
    // Looked up once, on the first call. The result is null when no loaded library exports the
    // name, as with a GDK built without X11, and the function then returns an empty rectangle.
    static const auto getWindow = reinterpret_cast<GetWindow*>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const auto getXid = reinterpret_cast<GetXid*>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
    if (!getWindow || !getXid)
        return wxRect();
    void* gdkWindow = getWindow(window->GetHandle());
    // A widget that is not realized has no GDK window yet, so there is no X id to ask about.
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
    // The attributes' own x and y are relative to the parent, which may be a manager's frame, so
    // the window's origin (0, 0) is translated to root coordinates instead. If any step fails,
    // rect stays empty.
    if (XGetWindowAttributes(display, xid, &attributes) && attributes.map_state == IsViewable &&
        XTranslateCoordinates(display, xid, DefaultRootWindow(display), 0, 0, &x, &y, &child))
        rect = wxRect(x, y, attributes.width, attributes.height);
    XCloseDisplay(display);
    return rect;
}

namespace {

// Up to `count` 32-bit cardinals of a window's property, or none.
std::vector<long> Cardinals(Display* display, Window window, const char* property, long count)
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    // The length is counted in 32-bit units, so `count` is the number of items wanted and a longer
    // property is cut there.
    if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, count, False, XA_CARDINAL,
                           &type, &format, &items, &after, &data) == Success &&
        type == XA_CARDINAL && format == 32 && data) {
        const long* longs = reinterpret_cast<const long*>(data);  // Xlib hands 32-bit items as longs
        values.assign(longs, longs + items);
    }
    // Xlib can return a buffer even when the type or format did not match, so it is freed outside
    // the check.
    if (data)
        XFree(data);
    return values;
}

// Returns 0 when there is no X id: the functions were not found or the widget is not realized.
unsigned long XidOf(wxWindow* window)
{
    using GetWindow = void*(void*);
    using GetXid = unsigned long(void*);
    static const auto getWindow = reinterpret_cast<GetWindow*>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const auto getXid = reinterpret_cast<GetXid*>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
    void* gdkWindow = getWindow && getXid ? getWindow(window->GetHandle()) : nullptr;
    return gdkWindow ? getXid(gdkWindow) : 0;
}

}  // namespace

wxRect XFrameRect(wxWindow* window)
{
    wxRect rect = XWindowRect(window);
    const unsigned long xid = XidOf(window);
    Display* display = XOpenDisplay(nullptr);
    // The connection may have opened although the rectangle is empty or the id is 0, so it is
    // closed on this way out too.
    if (rect.IsEmpty() || !xid || !display) {
        if (display)
            XCloseDisplay(display);
        return rect;
    }
    const std::vector<long> extents = Cardinals(display, xid, "_NET_FRAME_EXTENTS", 4);  // left, right, top, bottom
    // The origin moves out by the left and top extents and the size grows by both sides: with
    // extents 5, 5, 30, 5 a 400 x 300 window at (100, 100) becomes 410 x 335 at (95, 70).
    if (extents.size() == 4)
        rect = wxRect(rect.x - int(extents[0]), rect.y - int(extents[2]), rect.width + int(extents[0] + extents[1]),
                      rect.height + int(extents[2] + extents[3]));
    XCloseDisplay(display);
    return rect;
}

wxRect XWorkArea()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return wxRect();
    const Window root = DefaultRootWindow(display);
    // The property lists x, y, width and height for one desktop after another; the first four
    // items are the first desktop's.
    const std::vector<long> area = Cardinals(display, root, "_NET_WORKAREA", 4);
    wxRect rect(0, 0, DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display)));
    if (area.size() == 4)
        rect = wxRect(int(area[0]), int(area[1]), int(area[2]), int(area[3]));
    XCloseDisplay(display);
    return rect;
}

namespace {

// The client windows of `pid` at or below `window` (a manager's frame holds its client).
void FindWindowsOf(Display* display, Window window, long pid, int depth, std::vector<Window>& found)
{
    const std::vector<long> owner = Cardinals(display, window, "_NET_WM_PID", 1);
    if (owner.size() == 1 && owner[0] == pid) {
        // A match ends the descent, so windows inside a client are not reported on their own.
        found.push_back(window);
        return;
    }
    // Tested after the window itself, so depth 0 still examines this window but not its children.
    // Starting from the root with 3, the search reaches three levels below it.
    if (depth == 0)
        return;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return;
    for (unsigned int i = 0; i < count; ++i)
        FindWindowsOf(display, children[i], pid, depth - 1, found);
    if (children)
        XFree(children);
}

}  // namespace

ProcessWindow XProcessWindow(int pid)
{
    ProcessWindow result;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return result;
    const Window root = DefaultRootWindow(display);
    std::vector<Window> windows;
    FindWindowsOf(display, root, pid, 3, windows);
    for (const Window window : windows) {
        XWindowAttributes attributes{};
        int x = 0, y = 0;
        Window child = 0;
        // Override-redirect windows, such as menus and tooltips, bypass the window manager and are
        // passed over.
        if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable ||
            attributes.override_redirect || !XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child))
            continue;
        // The result starts at 0 x 0, so the first viewable window is taken; of two equal areas
        // the one found earlier stays.
        if (attributes.width * attributes.height <= result.window.x * result.window.y)
            continue;
        result.window = wxSize(attributes.width, attributes.height);
        result.frame = wxRect(x, y, attributes.width, attributes.height);
        const std::vector<long> extents = Cardinals(display, window, "_NET_FRAME_EXTENTS", 4);
        if (extents.size() == 4)
            result.frame = wxRect(x - int(extents[0]), y - int(extents[2]),
                                  attributes.width + int(extents[0] + extents[1]),
                                  attributes.height + int(extents[2] + extents[3]));
    }
    XCloseDisplay(display);
    return result;
}
