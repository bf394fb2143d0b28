// Narrow forms of the HID layer's wide texts.
#include "core/unit/narrow_text.h"

#include <climits>
#include <cwchar>

namespace midi_pedal {

namespace {

void AppendUtf8(std::string& out, char32_t c)
{
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = 0xFFFD;  // not a character: the replacement character stands in
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string Utf8Text(const wchar_t* text)
{
    std::string out;
    for (const wchar_t* p = text; *p; ++p)
        AppendUtf8(out, static_cast<char32_t>(*p));
    return out;
}

// The text in the locale's encoding, or "" when a character has no form there.
std::string LocaleText(const wchar_t* text)
{
    std::string out;
    std::mbstate_t state{};
    char buffer[MB_LEN_MAX];
    for (const wchar_t* p = text; *p; ++p) {
        const std::size_t length = std::wcrtomb(buffer, *p, &state);
        if (length == static_cast<std::size_t>(-1))
            return std::string();
        out.append(buffer, length);
    }
    return out;
}

}  // namespace

std::string NarrowText(const wchar_t* text)
{
    if (!text || !*text)
        return std::string();
    std::string narrow = LocaleText(text);
    return narrow.empty() ? Utf8Text(text) : narrow;
}

}  // namespace midi_pedal
