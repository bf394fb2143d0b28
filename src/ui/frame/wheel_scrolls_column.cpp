#include "ui/frame/wheel_scrolls_column.h"

#include <algorithm>

#include <wx/choice.h>
#include <wx/scrolwin.h>
#include <wx/slider.h>

#include "ui/gtk/gtk_platform.h"

namespace midi_pedal {

namespace {

// The scrolled window the control lies in, when it has something out of view to scroll to.
wxScrolledWindow* ScrollingColumnAround(wxWindow* control)
{
    for (wxWindow* parent = control->GetParent(); parent; parent = parent->GetParent()) {
        if (auto* column = dynamic_cast<wxScrolledWindow*>(parent)) {
            int virtualWidth = 0, virtualHeight = 0;
            column->GetVirtualSize(&virtualWidth, &virtualHeight);
            return virtualHeight > column->GetClientSize().y ? column : nullptr;
        }
        if (parent->IsTopLevel())
            break;
    }
    return nullptr;
}

// Whether the keyboard focus is on the control or inside it. Asked of GTK: a drop-down keeps
// its focus on a button inside it that the toolkit does not know, so the toolkit's own
// answer (wxWindow::FindFocus) misses it.
bool HasKeyboardFocus(wxWindow* control)
{
    return KeyboardFocusWithin(control).value_or(wxWindow::FindFocus() == control);
}

// Scrolls the column by the wheel's turn, in whole lines of its scroll rate; a turn smaller
// than a notch (a touchpad's) is kept until the turns add up to one.
class WheelOverControl final {
public:
    void operator()(wxMouseEvent& event)
    {
        auto* control = dynamic_cast<wxWindow*>(event.GetEventObject());
        wxScrolledWindow* column = control ? ScrollingColumnAround(control) : nullptr;
        if (!column || HasKeyboardFocus(control) || event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL) {
            event.Skip();
            return;
        }
        // Consumed: the control itself never sees this turn of the wheel.
        const int delta = event.GetWheelDelta() > 0 ? event.GetWheelDelta() : 120;
        pending += event.GetWheelRotation();
        const int notches = pending / delta;
        if (notches == 0)
            return;
        pending -= notches * delta;
        int x = 0, y = 0;
        column->GetViewStart(&x, &y);
        const int lines = event.GetLinesPerAction() > 0 ? event.GetLinesPerAction() : 3;
        // A turn away from the user (a positive rotation) scrolls up, as everywhere.
        column->Scroll(-1, std::max(0, y - notches * lines));
    }

private:
    int pending = 0;
};

void BindEveryControl(wxWindow* root)
{
    for (wxWindow* child : root->GetChildren()) {
        if (dynamic_cast<wxSlider*>(child) || dynamic_cast<wxChoice*>(child))
            child->Bind(wxEVT_MOUSEWHEEL, WheelOverControl());
        BindEveryControl(child);
    }
}

}  // namespace

void LetTheWheelScrollTheColumn(wxWindow* root) { BindEveryControl(root); }

}  // namespace midi_pedal
