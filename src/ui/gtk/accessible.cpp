// What screen readers read of a window: ATK's setters, reached through the GTK library the
// toolkit has loaded (see gtk_function.h).
#include "ui/gtk/gtk_platform.h"

#include <wx/window.h>

#include "ui/gtk/gtk_function.h"

namespace midi_pedal {

namespace {

void* AtkObjectOfWidget(void* widget)
{
    static const auto getAccessible = GtkFunction<void*(void*)>("gtk_widget_get_accessible");
    return widget && getAccessible ? getAccessible(widget) : nullptr;
}

// The ATK object a screen reader meets for the window: a top-level window's own, and for a
// control that of the widget taking its input (for a multi-line text control the text view
// inside its scrolled frame, for a drawn window its drawing area).
void* AtkObjectOf(wxWindow* window)
{
    if (!window)
        return nullptr;
    return AtkObjectOfWidget(window->IsTopLevel() ? window->GetHandle() : window->GetConnectWidget());
}

void SetAtkName(void* object, const wxString& name)
{
    static const auto setName = GtkFunction<void(void*, const char*)>("atk_object_set_name");
    if (object && setName)
        setName(object, name.utf8_str());
}

// Names every button under `widget` that has no label (GTK's close button of an info bar
// sits beside the bar's action area, not in it).
void NameUnlabelledButtonsUnder(void* widget, const wxString& name)
{
    struct GList {
        void* data;
        GList* next;
        GList* prev;
    };
    static const auto containerChildren = GtkFunction<GList*(void*)>("gtk_container_get_children");
    static const auto listFree = GtkFunction<void(GList*)>("g_list_free");
    static const auto containerType = GtkFunction<unsigned long()>("gtk_container_get_type");
    static const auto buttonType = GtkFunction<unsigned long()>("gtk_button_get_type");
    static const auto isA = GtkFunction<int(void*, unsigned long)>("g_type_check_instance_is_a");
    static const auto buttonLabel = GtkFunction<const char*(void*)>("gtk_button_get_label");
    if (!widget || !containerChildren || !listFree || !containerType || !buttonType || !isA || !buttonLabel)
        return;
    if (isA(widget, buttonType())) {
        if (!buttonLabel(widget))
            SetAtkName(AtkObjectOfWidget(widget), name);
        return;
    }
    if (!isA(widget, containerType()))
        return;
    GList* children = containerChildren(widget);
    for (GList* child = children; child; child = child->next)
        NameUnlabelledButtonsUnder(child->data, name);
    listFree(children);
}

// ATK's names for its roles are stable across versions; its numbers are not a promise.
const char* AtkRoleName(AccessibleRole role)
{
    switch (role) {
    case AccessibleRole::Dialog:
        return "dialog";
    case AccessibleRole::Image:
        return "image";
    case AccessibleRole::StatusBar:
        return "statusbar";
    }
    return "unknown";
}

}  // namespace

void SetAccessibleName(wxWindow* window, const wxString& name) { SetAtkName(AtkObjectOf(window), name); }

void NameUnlabelledInfoBarButtons(wxWindow* infoBar, const wxString& name)
{
    if (infoBar)
        NameUnlabelledButtonsUnder(infoBar->GetHandle(), name);
}

void SetAccessibleDescription(wxWindow* window, const wxString& description)
{
    static const auto setDescription = GtkFunction<void(void*, const char*)>("atk_object_set_description");
    if (void* object = AtkObjectOf(window); object && setDescription)
        setDescription(object, description.utf8_str());
}

void SetAccessibleRole(wxWindow* window, AccessibleRole role)
{
    static const auto roleForName = GtkFunction<int(const char*)>("atk_role_for_name");
    static const auto setRole = GtkFunction<void(void*, int)>("atk_object_set_role");
    void* object = AtkObjectOf(window);
    if (!object || !roleForName || !setRole)
        return;
    if (const int atkRole = roleForName(AtkRoleName(role)); atkRole != 0)  // 0: ATK_ROLE_INVALID
        setRole(object, atkRole);
}

}  // namespace midi_pedal
