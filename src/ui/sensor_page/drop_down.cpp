#include "ui/sensor_page/drop_down.h"

#include <glib-object.h>

#include <wx/choice.h>

#include "ui/gtk/gtk_function.h"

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

    // GTK's own insertion adds an entry empty and then sets its text. That change is
    // announced to the menu item of every entry already in the list, each of which looks
    // through the list to see whether it is the one: work that grows with the square of the
    // list's length, for nothing. The entry goes in with its text in one step instead, in the
    // column GTK's own insertion writes.
    void GTKInsertComboBoxTextItem(unsigned int n, const wxString& text) override
    {
        struct GtkTreeIter {  // as GTK 3 declares it
            int stamp;
            void* userData[3];
        };
        static const auto insertWithValues =
            GtkFunction<void(gpointer, GtkTreeIter*, int, ...)>("gtk_list_store_insert_with_values");
        const GType listStore = g_type_from_name("GtkListStore");
        GObject* model = nullptr;
        int column = -1;
        g_object_get(GetHandle(), "model", &model, "entry-text-column", &column, nullptr);
        if (insertWithValues && model && listStore != 0 && G_TYPE_CHECK_INSTANCE_TYPE(model, listStore)) {
            GtkTreeIter entry{};
            insertWithValues(model, &entry, static_cast<int>(n), column < 0 ? 0 : column,
                             static_cast<const char*>(text.utf8_str()), -1);
        } else {
            wxChoice::GTKInsertComboBoxTextItem(n, text);
        }
        if (model)
            g_object_unref(model);
    }
};

// GTK's drop-down shows its current entry in a cell view that, by default, measures every
// entry of the list whenever GTK asks the drop-down for its size: while it is created, laid
// out, realized and shown. For the 128 controller names that was most of the cost of
// building and showing the window. The lists' width is fixed, so the measuring decides
// nothing: without it the list looks and behaves the same. Left as it is when the cell view
// cannot be found.
void StopMeasuringEveryEntry(wxChoice* list)
{
    static const auto binChild = GtkFunction<GObject*(gpointer)>("gtk_bin_get_child");
    if (!binChild)
        return;
    GObject* shown = binChild(list->GetHandle());
    const GType cellView = g_type_from_name("GtkCellView");
    if (!shown || cellView == 0 || !G_TYPE_CHECK_INSTANCE_TYPE(shown, cellView))
        return;
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(shown), "fit-model"))
        g_object_set(shown, "fit-model", FALSE, nullptr);
}

// GTK's drop-down takes the focus on a button inside it that the toolkit does not watch, so
// no focus event of the list's reaches its parents: a scrolled window would not bring it
// into view. The list tells them itself when GTK sets the focus inside it, as the toolkit
// does for its other controls.
void ReportFocusOfDropDown(wxChoice* list)
{
    const auto onFocusChild = +[](GObject*, GObject* child, gpointer data) {
        if (!child)
            return;
        auto* focused = static_cast<wxChoice*>(data);
        wxChildFocusEvent event(focused);
        focused->HandleWindowEvent(event);
    };
    g_signal_connect(list->GetHandle(), "set-focus-child", G_CALLBACK(onFocusChild), list);
}

}  // namespace

wxChoice* CreateDropDown(wxWindow* parent, int id, const wxSize& size, const wxArrayString& entries,
                         const wxValidator& validator)
{
    // Created empty: the entries go in once the cell view has stopped measuring them.
    auto* list = new DropDownList(parent, id, size, validator);
    StopMeasuringEveryEntry(list);
    list->Append(entries);
    ReportFocusOfDropDown(list);
    return list;
}
