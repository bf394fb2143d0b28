#include "ui/frame/spoken_status_bar.h"

#include "ui/gtk/gtk_platform.h"

namespace midi_pedal {

namespace {

// Between two fields' texts in the name: a pause when it is spoken.
constexpr char FIELD_SEPARATOR[] = "; ";

}  // namespace

SpokenStatusBar::SpokenStatusBar(wxWindow* parent, int fields, long style) : wxStatusBar(parent, wxID_ANY, style)
{
    SetFieldsCount(fields);
    SetAccessibleRole(this, AccessibleRole::StatusBar);
}

void SpokenStatusBar::DoUpdateStatusText(int field)
{
    wxStatusBar::DoUpdateStatusText(field);
    wxString name;
    for (int i = 0; i < GetFieldsCount(); ++i) {
        const wxString text = GetStatusText(i);
        if (!text.empty())
            name += (name.empty() ? "" : FIELD_SEPARATOR) + text;
    }
    if (name != spokenName) {
        SetAccessibleName(this, name);
        spokenName = name;
    }
}

}  // namespace midi_pedal
