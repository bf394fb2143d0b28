#pragma once
// The program's narrow texts (product names, error texts) as the toolkit's strings.

#include <string>

#include <wx/string.h>

namespace midi_pedal {

// Narrow text made by NarrowText back to a toolkit string: the current conversion, or
// UTF-8 where that gives nothing.
wxString DisplayText(const std::string& text);

}  // namespace midi_pedal
