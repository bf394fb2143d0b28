#pragma once
// Pedal > Unit information...: the facts about the attached units and the program, as
// text to read and to copy into a bug report.

#include <wx/dialog.h>

class wxTextCtrl;

namespace midi_pedal {

class UnitInformationDialog final : public wxDialog {
public:
    UnitInformationDialog(wxWindow* parent, const wxString& text);

    // What the dialog shows, as it would be copied.
    wxString Text() const;

private:
    void OnCopy(wxCommandEvent& event);

    wxTextCtrl* textControl = nullptr;
};

}  // namespace midi_pedal
