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

// The screen's work area as the window manager announces it (_NET_WORKAREA), or the whole
// screen without a manager.
wxRect XWorkArea();

// The frame (window plus the frame a manager put around it) of the largest viewable
// top-level window of process `pid`, and that window's own size; both empty while it has
// none. Finds the window by its _NET_WM_PID, below the root or inside a manager's frame.
struct ProcessWindow {
    wxRect frame;
    wxSize window;
};
ProcessWindow XProcessWindow(int pid);
