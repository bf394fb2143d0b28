#pragma once
// The program's window icon, built into the executable as PNG images.

#include <wx/iconbndl.h>

namespace midi_pedal {

// The icon at 16, 32, 48 and 256 pixels; needs the toolkit to be up.
wxIconBundle LoadAppIcons();

}  // namespace midi_pedal
