// Window sizes as GTK has them: the inside of a top-level window, and a greatest size for a
// dialog the toolkit cannot size.
#include <glib-object.h>

#include <wx/window.h>

#include "ui/gtk/gtk_function.h"
#include "ui/gtk/gtk_platform.h"

namespace midi_pedal {

namespace {

// GDK 3's GdkGeometry, and the flag that makes its greatest size count.
struct GdkGeometry {
    int minWidth, minHeight, maxWidth, maxHeight;
    int baseWidth, baseHeight, widthIncrement, heightIncrement;
    double minAspect, maxAspect;
    int gravity;
};
constexpr int GDK_HINT_MAX_SIZE = 1 << 2;

using WindowGetSize = void(void*, int*, int*);
using WindowSetGeometryHints = void(void*, void*, GdkGeometry*, int);

WindowGetSize* GtkWindowGetSize()
{
    static const auto function = GtkFunction<WindowGetSize>("gtk_window_get_size");
    return function;
}

WindowSetGeometryHints* GtkWindowSetGeometryHints()
{
    static const auto function = GtkFunction<WindowSetGeometryHints>("gtk_window_set_geometry_hints");
    return function;
}

}  // namespace

std::optional<wxSize> SizeInsideFrame(wxWindow* topLevel)
{
    if (!topLevel || !GtkWindowGetSize())
        return std::nullopt;
    int width = 0, height = 0;
    GtkWindowGetSize()(topLevel->GetHandle(), &width, &height);
    return wxSize(width, height);
}

// GTK sizes a window such as its file chooser from the font or from the size the user last
// gave it, whatever the screen. Once the window is realized GTK has decided its size, and it
// is not yet on the screen: the greatest size set then is applied as GTK shows it.
void LimitSizeOnceRealized(wxWindow& window, const wxSize& most)
{
    if (!GtkWindowGetSize() || !GtkWindowSetGeometryHints())
        return;
    const auto onRealize = +[](GObject* widget, gpointer data) {
        const wxSize& limit = *static_cast<const wxSize*>(data);
        int width = 0, height = 0;
        GtkWindowGetSize()(widget, &width, &height);
        if (width <= limit.x && height <= limit.y)
            return;
        GdkGeometry limits{};
        limits.maxWidth = limit.x;
        limits.maxHeight = limit.y;
        GtkWindowSetGeometryHints()(widget, nullptr, &limits, GDK_HINT_MAX_SIZE);
    };
    const auto forget = +[](gpointer data, GClosure*) { delete static_cast<wxSize*>(data); };
    g_signal_connect_data(window.GetHandle(), "realize", G_CALLBACK(onRealize), new wxSize(most), forget,
                          G_CONNECT_AFTER);
}

}  // namespace midi_pedal
