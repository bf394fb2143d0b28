#pragma once
// Conversion between the HID layer's wide texts, the program's narrow texts and the
// toolkit's strings, with the current multibyte conversion.

#include <string>

#include <wx/string.h>

// Wide text to narrow text with the current conversion; UTF-8 when the current
// conversion cannot represent it. A null pointer gives the empty string.
std::string NarrowText(const wchar_t* text);

// Narrow text made by NarrowText back to a toolkit string, for messages.
wxString DisplayText(const std::string& text);
