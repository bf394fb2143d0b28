#pragma once
// The file chooser of the preset commands: the toolkit's, as wxFileSelector shows it, kept
// within the screen when the screen is smaller than GTK would make it.

#include <wx/string.h>

class wxWindow;

namespace midi_pedal {

// Shows the chooser with `title`, opening in `folder` with `name` proposed, offering
// `wildcard` with the filter that holds `extension` selected, in `style` (wxFD_OPEN,
// wxFD_SAVE and their flags). Returns the chosen path, or "" when the user cancelled. When
// the work area of `window`'s display is smaller than the size GTK gives the chooser, the
// chooser takes the work area instead (less the window manager's frame, as around `window`).
wxString ChooseFile(wxWindow* window, const wxString& title, const wxString& folder, const wxString& name,
                    const wxString& extension, const wxString& wildcard, long style);

}  // namespace midi_pedal
