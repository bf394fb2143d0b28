#pragma once
// Which control has the keyboard focus, the sensor page's drop-down lists included. GTK's
// drop-down keeps the focus on a button inside it that the toolkit does not watch, so
// wxWindow::FindFocus() says "none" while a list has it; GTK's own signal says which.

#include <memory>
#include <vector>

#include <glib-object.h>
#include <wx/window.h>

class FocusWatch {
public:
    explicit FocusWatch(const std::vector<wxWindow*>& lists)
    {
        for (wxWindow* list : lists) {
            watched.push_back(std::make_unique<Watched>(Watched{this, list, 0}));
            Watched* entry = watched.back().get();
            entry->handler = g_signal_connect(list->GetHandle(), "set-focus-child", G_CALLBACK(OnFocusChild), entry);
        }
    }
    ~FocusWatch()
    {
        for (const auto& entry : watched)
            g_signal_handler_disconnect(entry->list->GetHandle(), entry->handler);
    }
    FocusWatch(const FocusWatch&) = delete;
    FocusWatch& operator=(const FocusWatch&) = delete;

    wxWindow* Focused() const
    {
        wxWindow* focus = wxWindow::FindFocus();
        return focus ? focus : lastList;
    }

    // Whether GTK has given the focus into `list`, of the watched lists the last: the event a
    // SetFocus() on a list waits for (the toolkit's own FindFocus() names the list at once).
    bool ListFocused(wxWindow* list) const { return lastList == list; }

private:
    struct Watched {
        FocusWatch* watch;
        wxWindow* list;
        gulong handler;
    };
    static void OnFocusChild(GObject*, GObject* child, gpointer data)
    {
        auto* entry = static_cast<Watched*>(data);
        if (child)
            entry->watch->lastList = entry->list;
    }

    std::vector<std::unique_ptr<Watched>> watched;
    wxWindow* lastList = nullptr;
};
