// The reference program of the start-up and memory figures: the toolkit with a frame
// holding the kinds of control the main window is made of (a slider, a 128-entry
// read-only list and a log pane) and nothing of the program's own.
#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

namespace {

constexpr int LIST_ENTRIES = 128;
constexpr int SLIDER_MAX = 254;
constexpr int LOG_LINES = 8;

// A frame with one slider, one read-only list and a read-only log pane.
class BareFrame final : public wxFrame {
public:
    BareFrame() : wxFrame(nullptr, wxID_ANY, "Bare frame")
    {
        auto* panel = new wxPanel(this);
        auto* slider = new wxSlider(panel, wxID_ANY, SLIDER_MAX / 2, 0, SLIDER_MAX);
        wxArrayString entries;
        for (int k = 0; k < LIST_ENTRIES; ++k)
            entries.Add(wxString::Format("%d", k));
        auto* list = new wxComboBox(panel, wxID_ANY, entries[0], wxDefaultPosition, wxDefaultSize, entries,
                                    wxCB_READONLY);
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(slider, 0, wxEXPAND);
        column->Add(list, 0, wxEXPAND);
        panel->SetSizer(column);

        auto* logText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                 wxSize(-1, LOG_LINES * GetCharHeight()), wxTE_MULTILINE | wxTE_READONLY);
        auto* frameSizer = new wxBoxSizer(wxVERTICAL);
        frameSizer->Add(panel, 1, wxEXPAND);
        frameSizer->Add(logText, 0, wxEXPAND);
        SetSizerAndFit(frameSizer);

        delete wxLog::SetActiveTarget(new wxLogTextCtrl(logText));
        wxLogMessage("%s", "Bare frame started");
    }

    ~BareFrame() override
    {
        // The log target points at the pane, which goes with this window.
        delete wxLog::SetActiveTarget(new wxLogStderr);
    }

    BareFrame(const BareFrame&) = delete;
    BareFrame& operator=(const BareFrame&) = delete;
};

// Shows the frame and nothing else.
class BareApp final : public wxApp {
public:
    bool OnInit() override
    {
        auto* frame = new BareFrame;
        frame->Show();
        SetTopWindow(frame);
        return true;
    }
};

}  // namespace

wxIMPLEMENT_APP(BareApp);
