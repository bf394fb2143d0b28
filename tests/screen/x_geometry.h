#pragma once
// Where the X server has a top-level window, native dialogs included: the toolkit does not
// know the size GTK gives its own dialogs, and on a display without a window manager the
// server's geometry is what the user sees.

#include <wx/gdicmn.h>

class wxWindow;

// The window's rectangle on the root window, or an empty one while it is not viewable.
wxRect XWindowRect(wxWindow* window);
