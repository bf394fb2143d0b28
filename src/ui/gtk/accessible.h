#pragma once
// What screen readers read of a window, for the windows the toolkit leaves unnamed. The
// toolkit's own accessibility classes exist on Windows only; on GTK each widget carries an
// ATK object, which the accessibility bridge exports over AT-SPI. These set it directly.

#include <wx/string.h>

class wxWindow;

// The kinds of object a screen reader announces, as far as this program sets them.
enum class AccessibleRole { Dialog, Image, StatusBar };

// Each does nothing when the toolkit does not run on GTK.
void SetAccessibleName(wxWindow* window, const wxString& name);
void SetAccessibleDescription(wxWindow* window, const wxString& description);
void SetAccessibleRole(wxWindow* window, AccessibleRole role);

// Names the buttons of a GTK info bar's action area that have neither a label nor a name:
// the close button GTK adds to the bar is an icon alone.
void NameUnlabelledInfoBarButtons(wxWindow* infoBar, const wxString& name);
