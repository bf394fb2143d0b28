#pragma once
// The HID layer's wide texts (product strings, serial numbers, error texts) as the
// program's narrow texts, without the toolkit.

#include <string>

namespace midi_pedal {

// Wide text to narrow text in the current locale's encoding; UTF-8 when that encoding
// cannot represent it (the "C" locale knows only ASCII). A null pointer gives "".
std::string NarrowText(const wchar_t* text);

}  // namespace midi_pedal
