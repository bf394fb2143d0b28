// Narrow texts shown by the window.
#include "ui/frame/display_text.h"

#include <wx/strconv.h>

namespace midi_pedal {

wxString DisplayText(const std::string& text)
{
    if (text.empty())
        return wxString();
    const wxString current(text.c_str(), *wxConvCurrent, text.size());
    if (!current.empty())
        return current;
    return wxString::FromUTF8(text.c_str(), text.size());
}

}  // namespace midi_pedal
