/*
 * Asks the X server itself where windows are, how large their frames are and whether another
 * program still answers. Each public function opens its own display connection and closes it
 * before returning, so none depends on an earlier call. Functions given a wxWindow reach its X id
 * through GTK and GDK; those given a process id search the window tree down from the root. What a
 * window manager announces is read through one property reader, and an absent property makes
 * callers fall back to the plain window or screen.
 */
#include "screen/x_geometry.h"

#include <dlfcn.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <wx/window.h>

wxRect XWindowRect(wxWindow* window)
{
    // GTK's and GDK's functions, from the libraries the toolkit has loaded.
    using GetWindow = void*(void*);
    using GetXid = unsigned long(void*);
    // Looked up by name at run time, so this code needs no GTK headers. The static keeps the
    // result, so the lookup happens once.
    static const auto getWindow = reinterpret_cast<GetWindow*>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const auto getXid = reinterpret_cast<GetXid*>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
    if (!getWindow || !getXid)
        return wxRect();
    // A widget that is not realized has no GDK window yet; that gives the empty rectangle.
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
    // The position in the attributes is relative to the parent, which may be a manager's frame, so
    // the window's own corner (0, 0) is translated to root coordinates instead. A client at (5,
    // 30) in a borderless parent at (100, 100) gives (105, 130).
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
    // The call also returns Success when the property does not exist, so type and format must be
    // checked before the data is read.
    if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, count, False, XA_CARDINAL,
                           &type, &format, &items, &after, &data) == Success &&
        type == XA_CARDINAL && format == 32 && data) {
        const long* longs = reinterpret_cast<const long*>(data);  // Xlib hands 32-bit items as longs
        values.assign(longs, longs + items);
    }
    // Outside the check above, because data of an unexpected type has to be freed too.
    if (data)
        XFree(data);
    return values;
}

// The X id of the window, or 0, which no X window has, while there is no GDK window.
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
    // The display is already open when the other conditions fail, so it is closed here. A viewable
    // window keeps its unframed rectangle.
    if (rect.IsEmpty() || !xid || !display) {
        if (display)
            XCloseDisplay(display);
        return rect;
    }
    const std::vector<long> extents = Cardinals(display, xid, "_NET_FRAME_EXTENTS", 4);  // left, right, top, bottom
    // With extents 1, 1, 30, 1 a client at (100, 130) of 400x300 becomes (99, 100) of 402x331.
    if (extents.size() == 4)
        rect = wxRect(rect.x - int(extents[0]), rect.y - int(extents[2]), rect.width + int(extents[0] + extents[1]),
                      rect.height + int(extents[2] + extents[3]));
    XCloseDisplay(display);
    return rect;
}

bool XFrameExtentsKnown(wxWindow* window)
{
    const unsigned long xid = XidOf(window);
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    // The id is tested first, so no request is made for window 0. Four zeros still count as known:
    // the announcement matters, not the frame's width.
    const bool known = xid && Cardinals(display, xid, "_NET_FRAME_EXTENTS", 4).size() == 4;
    XCloseDisplay(display);
    return known;
}

wxRect XWorkArea()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return wxRect();
    const Window root = DefaultRootWindow(display);
    // The property holds four values per desktop; only the first desktop's are read.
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
    // The search stops at a match, so windows inside a found one are not listed separately.
    if (owner.size() == 1 && owner[0] == pid) {
        found.push_back(window);
        return;
    }
    // Tested after the owner, so a window at depth 0 is still examined. Starting at the root with
    // 3 reaches three levels below it.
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

namespace {

// The largest viewable top-level window of `pid` (0 when none) with its frame and size.
Window LargestWindowOf(Display* display, int pid, ProcessWindow& result)
{
    const Window root = DefaultRootWindow(display);
    std::vector<Window> windows;
    FindWindowsOf(display, root, pid, 3, windows);
    Window largest = 0;
    for (const Window window : windows) {
        XWindowAttributes attributes{};
        int x = 0, y = 0;
        Window child = 0;
        // Override-redirect windows, such as menus and tooltips, bypass the window manager and are
        // skipped.
        if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable ||
            attributes.override_redirect || !XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child))
            continue;
        // The size in `result` is the best so far, so callers pass a fresh one, starting at zero
        // area. 300x200 replaces 200x100; on equal areas the earlier window stays.
        if (attributes.width * attributes.height <= result.window.x * result.window.y)
            continue;
        largest = window;
        result.window = wxSize(attributes.width, attributes.height);
        result.frame = wxRect(x, y, attributes.width, attributes.height);
        const std::vector<long> extents = Cardinals(display, window, "_NET_FRAME_EXTENTS", 4);
        // Set anew for each larger window, so a smaller one's frame does not carry over.
        result.framed = extents.size() == 4;
        if (result.framed)
            result.frame = wxRect(x - int(extents[0]), y - int(extents[2]),
                                  attributes.width + int(extents[0] + extents[1]),
                                  attributes.height + int(extents[2] + extents[3]));
    }
    return largest;
}

}  // namespace

ProcessWindow XProcessWindow(int pid)
{
    ProcessWindow result;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return result;
    // The returned id is not needed here; without a match `result` keeps its empty defaults.
    LargestWindowOf(display, pid, result);
    XCloseDisplay(display);
    return result;
}

bool PingProcessWindow(int pid, int timeoutMs)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    ProcessWindow found;
    const Window window = LargestWindowOf(display, pid, found);
    const Window root = DefaultRootWindow(display);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    // The answer goes to the root window, to those who listen for its children's changes.
    XSelectInput(display, root, SubstructureNotifyMask);
    // Counts on across calls, so a late answer to ping 1 is not taken for the answer to ping 2.
    static long stamp = 0;
    const long ours = ++stamp;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(ping);
    event.xclient.data.l[1] = ours;  // stands for the time stamp: told back unchanged
    // The answer is addressed to the root window, so this field is what tells which window
    // replied.
    event.xclient.data.l[2] = static_cast<long>(window);
    bool answered = false;
    // An empty event mask delivers the message to the client that created the window. The root's
    // events were selected earlier on this connection, so the answer cannot come before the
    // listening starts.
    if (window && XSendEvent(display, window, False, NoEventMask, &event)) {
        XFlush(display);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!answered && std::chrono::steady_clock::now() < deadline) {
            // Xlib may already hold events in its own queue, which poll on the socket would not
            // notice, so the queue is emptied before waiting. Unrelated events are dropped.
            while (!answered && XPending(display) > 0) {
                XEvent answer{};
                XNextEvent(display, &answer);
                answered = answer.type == ClientMessage && answer.xclient.message_type == protocols &&
                    answer.xclient.data.l[0] == static_cast<long>(ping) && answer.xclient.data.l[1] == ours &&
                    answer.xclient.data.l[2] == static_cast<long>(window);
            }
            if (!answered) {
                pollfd connection{ConnectionNumber(display), POLLIN, 0};
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
                // The deadline may have passed since the loop's check. A negative timeout would
                // make poll wait without end, so -2 ms left becomes 1.
                poll(&connection, 1, static_cast<int>(std::max<long>(1, left.count())));
            }
        }
    }
    XCloseDisplay(display);
    return answered;
}
