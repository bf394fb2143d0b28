#pragma once
// What the program asks of GTK itself, where the toolkit offers no call of its own: the one
// interface to gtk/, and the only place outside it that knows GTK is there. Every function
// takes the toolkit's windows and answers in the program's terms; each does nothing (or
// answers "cannot tell") when the toolkit does not run on GTK 3. The implementations, one
// file per concern beside this header, are the only code that looks GTK, GDK, GObject or
// ATK functions up or calls them.

#include <optional>
#include <string>

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxChoice;
class wxDialog;
class wxTopLevelWindow;
class wxWindow;

// The desktop (window_activation.cpp). On Wayland a client cannot place its window, keep it
// above others or take the focus by itself: the compositor decides, and brings a window
// forward only with an activation token.

namespace midi_pedal {

// Whether the toolkit runs as a native Wayland client (GDK's Wayland backend).
bool OnWayland();

// Hands GTK the activation token another start of the program was given, so that the next
// Raise() of `window` asks the compositor (Wayland's xdg-activation) or the window manager
// (the startup notification's id on X11) to bring it forward. Nothing when GTK lacks the call.
void UseActivationToken(wxTopLevelWindow& window, const std::string& token);

// What screen readers read of a window, for the windows the toolkit leaves unnamed
// (accessible.cpp). The toolkit's own accessibility classes exist on Windows only; on GTK
// each widget carries an ATK object, which the accessibility bridge exports over AT-SPI.

// The kinds of object a screen reader announces, as far as this program sets them.
enum class AccessibleRole { Dialog, Image, StatusBar };

void SetAccessibleName(wxWindow* window, const wxString& name);
void SetAccessibleDescription(wxWindow* window, const wxString& description);
void SetAccessibleRole(wxWindow* window, AccessibleRole role);

// Names the buttons of a GTK info bar's action area that have neither a label nor a name:
// the close button GTK adds to the bar is an icon alone.
void NameUnlabelledInfoBarButtons(wxWindow* infoBar, const wxString& name);

// The info bar (info_bar.cpp): enables or disables the bar's button `buttonId`, for which
// the toolkit has no call.
void EnableInfoBarButton(wxWindow* infoBar, int buttonId, bool enabled);

// Window sizes (window_size.cpp).

// The size GTK gives the inside of `topLevel`, without the frame the window manager draws
// around it (the toolkit's GetSize() counts the frame); none when GTK cannot tell.
std::optional<wxSize> SizeInsideFrame(wxWindow* topLevel);

// Once GTK has given `window` (a dialog the toolkit cannot size, such as its native file
// chooser) its size, as it is realized and before it is on the screen, a window larger than
// `most` either way gets `most` as its greatest size, which GTK applies as it shows it. A
// window that fits is left alone.
void LimitSizeOnceRealized(wxWindow& window, const wxSize& most);

// Keyboard focus (focus.cpp): whether it is on `control` or on a widget inside it that the
// toolkit does not know (a drop-down keeps its focus on a button inside it, which the
// toolkit's wxWindow::FindFocus misses); none when GTK cannot tell.
std::optional<bool> KeyboardFocusWithin(wxWindow* control);

// GTK's drop-down list (drop_down_list.cpp), with the work the window has no use for left
// out, and its focus made known to the windows around it.

// Inserts `text` as entry `n` of `list` in one step, as the toolkit's own insertion
// (GTKInsertComboBoxTextItem) does in two. False, and nothing inserted, when GTK's list
// cannot be reached: the caller inserts it the toolkit's way.
bool InsertDropDownEntry(wxChoice& list, unsigned int n, const wxString& text);

// Stops `list`'s shown entry from measuring every entry of the list whenever GTK asks the
// list for its size. For a list whose width is fixed; left as it is when GTK's cell view
// cannot be found.
void StopMeasuringEveryEntry(wxChoice& list);

// Sends `list`'s parents a child-focus event when GTK sets the focus inside the list, as the
// toolkit does for its other controls (so that a scrolled window brings it into view).
void ReportFocusInsideDropDown(wxChoice& list);

// Native dialogs (native_dialog.cpp). GTK's own dialogs (file choosers, message boxes, the
// About box) run a loop of their own that the toolkit's EndModal cannot end: they end when
// GTK hears one of their responses. Ends one as its Cancel button (or Escape) would; nothing
// when GTK lacks the call.
void CancelNativeDialog(wxDialog& dialog);

}  // namespace midi_pedal
