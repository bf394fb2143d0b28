// The keyboard focus as GTK knows it, down to the widgets inside a control.
#include <wx/toplevel.h>

#include "ui/gtk/gtk_function.h"
#include "ui/gtk/gtk_platform.h"

namespace midi_pedal {

std::optional<bool> KeyboardFocusWithin(wxWindow* control)
{
    static const auto windowFocus = GtkFunction<void*(void*)>("gtk_window_get_focus");
    static const auto isAncestor = GtkFunction<int(void*, void*)>("gtk_widget_is_ancestor");
    wxWindow* top = control ? wxGetTopLevelParent(control) : nullptr;
    if (!windowFocus || !isAncestor || !top)
        return std::nullopt;
    void* focused = windowFocus(top->GetHandle());
    void* widget = control->GetHandle();
    return focused && (focused == widget || isAncestor(focused, widget));
}

}  // namespace midi_pedal
