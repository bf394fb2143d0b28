// The bounded log pane.
#include "ui/frame/log_pane_target.h"

#include <wx/textctrl.h>

namespace midi_pedal {

void LogPaneTarget::DoLogText(const wxString& text)
{
    wxLogTextCtrl::DoLogText(text);
    // The pane ends with the newline of the last line, which counts as one more line.
    const int lines = pane->GetNumberOfLines() - 1;
    if (lines > LOG_PANE_MAX_LINES) {
        const long cut = pane->XYToPosition(0, lines - LOG_PANE_MAX_LINES);
        if (cut > 0)
            pane->Remove(0, cut);
    }
}

}  // namespace midi_pedal
