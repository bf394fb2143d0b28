#pragma once
// The window's status bar as a screen reader finds it: announced as a status bar, its
// fields' texts as its name. GTK's toolkit port draws the bar itself, so without this a
// screen reader meets an unnamed panel.

#include <wx/statusbr.h>

namespace midi_pedal {

class SpokenStatusBar final : public wxStatusBar {
public:
    SpokenStatusBar(wxWindow* parent, int fields, long style = wxSTB_DEFAULT_STYLE);

protected:
    void DoUpdateStatusText(int field) override;

private:
    wxString spokenName;  // the name last handed over: a screen reader hears no repeats
};

}  // namespace midi_pedal
