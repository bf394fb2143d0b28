// The unit information dialog: the text, "Copy" and "Close".
#include "ui/dialogs/unit_information_dialog.h"

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/log.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/translation.h>

namespace midi_pedal {

namespace {

// Wide enough for a device path and the longest label in any language, without wrapping.
constexpr int TEXT_COLUMNS = 64;
constexpr int TEXT_ROWS = 20;

}  // namespace

UnitInformationDialog::UnitInformationDialog(wxWindow* parent, const wxString& text)
    : wxDialog(parent, wxID_ANY, _("Unit information"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    // Read-only, yet selectable and copyable like any text.
    textControl = new wxTextCtrl(this, wxID_ANY, text, wxDefaultPosition, wxDefaultSize,
                                 wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP);
    textControl->SetFont(wxSystemSettings::GetFont(wxSYS_ANSI_FIXED_FONT));
    const wxSize character = textControl->GetTextExtent("M");
    textControl->SetMinSize(wxSize(character.x * TEXT_COLUMNS, character.y * TEXT_ROWS));

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_COPY, _("&Copy")), 0, wxRIGHT, FromDIP(8));
    auto* close = new wxButton(this, wxID_CLOSE, _("C&lose"));
    buttons->Add(close);
    close->SetDefault();
    SetEscapeId(wxID_CLOSE);
    SetAffirmativeId(wxID_CLOSE);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(textControl, 1, wxEXPAND | wxALL, FromDIP(8));
    column->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(8));
    SetSizerAndFit(column);
    Bind(wxEVT_BUTTON, &UnitInformationDialog::OnCopy, this, wxID_COPY);
    close->SetFocus();
}

wxString UnitInformationDialog::Text() const { return textControl->GetValue(); }

void UnitInformationDialog::OnCopy(wxCommandEvent&)
{
    wxClipboardLocker clipboard;
    if (!clipboard) {
        wxLogMessage("%s", _("The clipboard could not be opened"));
        return;
    }
    wxTheClipboard->SetData(new wxTextDataObject(Text()));
    // The text stays on the clipboard after the program ends.
    wxTheClipboard->Flush();
}

}  // namespace midi_pedal
