/*
 * Asks in a modal dialog whether to store the settings the unit runs, and turns the way the dialog
 * closed into an UnstoredAnswer. The constructor builds the whole window; its Yes and No buttons
 * end the modal run with their own identifiers, which ShowModal returns and AnswerOf maps. The
 * dialog stores nothing itself: the caller acts on the answer and reads the check box while the
 * dialog object still exists.
 */
#include "ui/dialogs/unstored_settings_dialog.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/translation.h>

namespace midi_pedal {

namespace {

constexpr int MESSAGE_WIDTH = 360;
constexpr int BORDER = 12;

}  // namespace

UnstoredSettingsDialog::UnstoredSettingsDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Settings not stored"))
{
    auto* message = new wxStaticText(
        this, wxID_ANY,
        _("The unit runs settings that are not stored in it. When it is next switched on, it goes back to its "
          "stored settings.\n\nStore the current settings in the unit?"));
    // Wrapped before SetSizerAndFit measures the text; otherwise its longest line would set the
    // dialog's width.
    message->Wrap(FromDIP(MESSAGE_WIDTH));
    doNotAskAgain = new wxCheckBox(this, wxID_ANY, _("&Do not ask again"));

    auto* text = new wxBoxSizer(wxVERTICAL);
    text->Add(message, 0, wxBOTTOM, FromDIP(BORDER));
    text->Add(doNotAskAgain);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_QUESTION, wxART_MESSAGE_BOX)), 0,
             wxRIGHT, FromDIP(BORDER));
    top->Add(text, 1, wxEXPAND);

    // Storing is the answer that loses nothing: the default, as Enter takes it.
    auto* buttons = new wxStdDialogButtonSizer;
    auto* store = new wxButton(this, wxID_YES, _("&Store in the unit"));
    buttons->AddButton(store);
    buttons->AddButton(new wxButton(this, wxID_NO, _("&Leave unstored")));
    buttons->AddButton(new wxButton(this, wxID_CANCEL));
    buttons->Realize();
    store->SetDefault();
    store->SetFocus();
    // wxDialog does not end the modal run for Yes and No by itself, but it does for Cancel, which
    // therefore needs no handler.
    for (const int id : {wxID_YES, wxID_NO})
        Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { EndModal(id); }, id);

    auto* whole = new wxBoxSizer(wxVERTICAL);
    whole->Add(top, 1, wxALL | wxEXPAND, FromDIP(BORDER));
    whole->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, FromDIP(BORDER));
    SetSizerAndFit(whole);
    CentreOnParent();
}

UnstoredAnswer UnstoredSettingsDialog::AnswerOf(int returnCode)
{
    switch (returnCode) {
    case wxID_YES: return UnstoredAnswer::store;
    case wxID_NO: return UnstoredAnswer::leave;
    // Escape and the close box end here too, so dismissing the question never counts as leaving
    // the settings unstored.
    default: return UnstoredAnswer::cancel;
    }
}

bool UnstoredSettingsDialog::DoNotAskAgain() const { return doNotAskAgain->GetValue(); }

}  // namespace midi_pedal
