#include "ui/sensor_page/drop_down.h"

#include <wx/choice.h>

#include "ui/gtk/gtk_platform.h"

namespace midi_pedal {

namespace {

// GTK's drop-down with the work the window has no use for left out: its lists have a fixed
// width and long ones (128 controller names), and every entry costs time while the window
// is built and shown. What the list shows and does is unchanged.
class DropDownList final : public wxChoice {
public:
    DropDownList(wxWindow* parent, int id, const wxSize& size, const wxValidator& validator)
        : wxChoice(parent, id, wxDefaultPosition, size, wxArrayString(), 0, validator)
    {
    }

protected:
    // The toolkit measures the text of every entry for a width that the fixed one overrides;
    // only the height is wanted, and GTK gives that whatever the entries.
    wxSize DoGetBestSize() const override
    {
        if (GetMinWidth() == wxDefaultCoord)
            return wxChoice::DoGetBestSize();
        return wxSize(GetMinWidth(), GetSizeFromTextSize(0).y);
    }

    // In one step where GTK allows it (see InsertDropDownEntry): the toolkit's two cost time
    // that grows with the square of the list's length.
    void GTKInsertComboBoxTextItem(unsigned int n, const wxString& text) override
    {
        if (!InsertDropDownEntry(*this, n, text))
            wxChoice::GTKInsertComboBoxTextItem(n, text);
    }
};

}  // namespace

wxChoice* CreateDropDown(wxWindow* parent, int id, const wxSize& size, const wxArrayString& entries,
                         const wxValidator& validator)
{
    // Created empty: the entries go in once the cell view has stopped measuring them.
    auto* list = new DropDownList(parent, id, size, validator);
    // The lists' width is fixed: measuring every entry (most of the cost of building and
    // showing the window, with 128 controller names) decides nothing.
    StopMeasuringEveryEntry(*list);
    list->Append(entries);
    // So that a scrolled window brings the list into view when it takes the focus.
    ReportFocusInsideDropDown(*list);
    return list;
}

}  // namespace midi_pedal
