#include "ui/presets/file_chooser.h"

#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/toplevel.h>

#include "ui/gtk/gtk_platform.h"

namespace midi_pedal {

namespace {

// The room a window may take on `window`'s display: the display's work area, less the frame
// the window manager puts around `window`'s top-level window (none without a window manager).
wxSize RoomOnDisplayOf(wxWindow* window)
{
    const int display = window ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
    wxSize room = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea().GetSize();
    wxWindow* topLevel = window ? wxGetTopLevelParent(window) : nullptr;
    if (const std::optional<wxSize> inside = SizeInsideFrame(topLevel))
        room -= topLevel->GetSize() - *inside;
    return room;
}

// GTK sizes its file chooser from the font (1096 x 822 pixels with the default one) or from
// the size the user last gave it, whatever the screen: on an 800 x 600 screen most of it,
// its buttons too, lay off the screen, and the toolkit cannot size a native dialog. Once the
// chooser is realized GTK has decided its size, and it is not yet on the screen: a larger one
// is given the room as its greatest size, which GTK applies as it shows it, and then keeps
// the chooser, centred over the window, on the screen. A chooser that fits is left alone.
void KeepWithin(wxFileDialog& chooser, const wxSize& room) { LimitSizeOnceRealized(chooser, room); }

}  // namespace

wxString ChooseFile(wxWindow* window, const wxString& title, const wxString& folder, const wxString& name,
                    const wxString& extension, const wxString& wildcard, long style)
{
    // As wxFileSelector makes it: no parent of its own (the toolkit gives it the top window),
    // and the filter that holds the extension selected.
    wxFileDialog chooser(nullptr, title, folder, name, wildcard, style);
    chooser.SetFilterIndexFromExt(extension);
    KeepWithin(chooser, RoomOnDisplayOf(window));
    return chooser.ShowModal() == wxID_OK ? chooser.GetPath() : wxString();
}

}  // namespace midi_pedal
