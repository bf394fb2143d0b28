#pragma once
// Where the X server has a top-level window, native dialogs included: the toolkit does not
// know the size GTK gives its own dialogs, and on a display without a window manager the
// server's geometry is what the user sees.

#include <wx/gdicmn.h>

class wxWindow;

// The window's rectangle on the root window, or an empty one while it is not viewable.
wxRect XWindowRect(wxWindow* window);

// The window's rectangle with the frame a window manager put around it (its
// _NET_FRAME_EXTENTS), or the window's own without a manager; empty while not viewable.
wxRect XFrameRect(wxWindow* window);

// Whether a window manager has framed the window: it announces the frame it put around it
// (_NET_FRAME_EXTENTS) once it manages it.
bool XFrameExtentsKnown(wxWindow* window);

// The screen's work area as the window manager announces it (_NET_WORKAREA), or the whole
// screen without a manager.
wxRect XWorkArea();

// The frame (window plus the frame a manager put around it) of the largest viewable
// top-level window of process `pid`, and that window's own size; both empty while it has
// none. Finds the window by its _NET_WM_PID, below the root or inside a manager's frame.
struct ProcessWindow {
    wxRect frame;
    wxSize window;
    bool framed = false;  // a window manager announced its frame (see XFrameExtentsKnown)
};
ProcessWindow XProcessWindow(int pid);

// Sends _NET_WM_PING to the largest viewable top-level window of process `pid` and waits up to
// `timeoutMs` for its answer. GDK answers from the program's event loop, in turn with the
// events before it: once it has, the program has handled everything the X server (and a
// window manager) sent it before the ping. False when it has no such window or no answer came.
bool PingProcessWindow(int pid, int timeoutMs);
