// GTK's drop-down list: its entries inserted in one step, its shown entry kept from
// measuring them all, and its focus reported to the toolkit.
#include <glib-object.h>

#include <wx/choice.h>

#include "ui/gtk/gtk_function.h"
#include "ui/gtk/gtk_platform.h"

namespace midi_pedal {

// GTK's own insertion adds an entry empty and then sets its text. That change is announced
// to the menu item of every entry already in the list, each of which looks through the list
// to see whether it is the one: work that grows with the square of the list's length, for
// nothing. The entry goes in with its text in one step instead, in the column GTK's own
// insertion writes.
bool InsertDropDownEntry(wxChoice& list, unsigned int n, const wxString& text)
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
    g_object_get(list.GetHandle(), "model", &model, "entry-text-column", &column, nullptr);
    const bool inserted = insertWithValues && model && listStore != 0 && G_TYPE_CHECK_INSTANCE_TYPE(model, listStore);
    if (inserted) {
        GtkTreeIter entry{};
        insertWithValues(model, &entry, static_cast<int>(n), column < 0 ? 0 : column,
                         static_cast<const char*>(text.utf8_str()), -1);
    }
    if (model)
        g_object_unref(model);
    return inserted;
}

// GTK's drop-down shows its current entry in a cell view that, by default, measures every
// entry of the list whenever GTK asks the drop-down for its size: while it is created, laid
// out, realized and shown. For a long list that is most of the cost of building and showing
// it. When the list's width is fixed the measuring decides nothing: without it the list
// looks and behaves the same.
void StopMeasuringEveryEntry(wxChoice& list)
{
    static const auto binChild = GtkFunction<GObject*(gpointer)>("gtk_bin_get_child");
    if (!binChild)
        return;
    GObject* shown = binChild(list.GetHandle());
    const GType cellView = g_type_from_name("GtkCellView");
    if (!shown || cellView == 0 || !G_TYPE_CHECK_INSTANCE_TYPE(shown, cellView))
        return;
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(shown), "fit-model"))
        g_object_set(shown, "fit-model", FALSE, nullptr);
}

// GTK's drop-down takes the focus on a button inside it that the toolkit does not watch, so
// no focus event of the list's reaches its parents. The list tells them itself when GTK sets
// the focus inside it.
void ReportFocusInsideDropDown(wxChoice& list)
{
    const auto onFocusChild = +[](GObject*, GObject* child, gpointer data) {
        if (!child)
            return;
        auto* focused = static_cast<wxChoice*>(data);
        wxChildFocusEvent event(focused);
        focused->HandleWindowEvent(event);
    };
    g_signal_connect(list.GetHandle(), "set-focus-child", G_CALLBACK(onFocusChild), &list);
}

}  // namespace midi_pedal
