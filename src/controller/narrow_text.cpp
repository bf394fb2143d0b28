// Narrow and display forms of the HID layer's texts.
#include "controller/narrow_text.h"

#include <wx/strconv.h>

std::string NarrowText(const wchar_t* text)
{
    if (!text || !*text)
        return std::string();
    // In the "C" locale the current conversion knows only ASCII: fall back to UTF-8
    // rather than lose a product name or an error text.
    const wxCharBuffer current = wxConvCurrent->cWC2MB(text);
    if (current.data() && current.length() > 0)
        return std::string(current.data(), current.length());
    const wxCharBuffer utf8 = wxConvUTF8.cWC2MB(text);
    return utf8.data() ? std::string(utf8.data(), utf8.length()) : std::string();
}

wxString DisplayText(const std::string& text)
{
    if (text.empty())
        return wxString();
    const wxString current(text.c_str(), *wxConvCurrent, text.size());
    if (!current.empty())
        return current;
    return wxString::FromUTF8(text.c_str(), text.size());
}
