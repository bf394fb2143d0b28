#pragma once
// The log target of the window's log pane: appends each line and keeps only the newest
// ones, so that a long session cannot grow the pane (and the memory behind it) for ever.

#include <wx/log.h>

class wxTextCtrl;

namespace midi_pedal {

constexpr int LOG_PANE_MAX_LINES = 5000;

class LogPaneTarget final : public wxLogTextCtrl {
public:
    explicit LogPaneTarget(wxTextCtrl* pane) : wxLogTextCtrl(pane), pane(pane) {}

protected:
    void DoLogText(const wxString& text) override;

private:
    wxTextCtrl* pane;
};

}  // namespace midi_pedal
