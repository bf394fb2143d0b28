// ATK's setters, reached through the GTK library the toolkit has loaded (see gtk_function.h).
#include "ui/accessible.h"

#include <wx/window.h>

#include "ui/gtk_function.h"

namespace {

// The ATK object a screen reader meets for the window: a top-level window's own, and for a
// control that of the widget taking its input (for a multi-line text control the text view
// inside its scrolled frame, for a drawn window its drawing area).
void* AtkObjectOf(wxWindow* window)
{
    static const auto getAccessible = GtkFunction<void*(void*)>("gtk_widget_get_accessible");
    if (!getAccessible || !window)
        return nullptr;
    return getAccessible(window->IsTopLevel() ? window->GetHandle() : window->GetConnectWidget());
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

void SetAccessibleName(wxWindow* window, const wxString& name)
{
    static const auto setName = GtkFunction<void(void*, const char*)>("atk_object_set_name");
    if (void* object = AtkObjectOf(window); object && setName)
        setName(object, name.utf8_str());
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
