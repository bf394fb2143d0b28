#pragma once
// How readable a text colour is on a ground colour, with the relative luminance and contrast
// ratio of the Web Content Accessibility Guidelines (1:1 for equal colours, 21:1 for black on
// white), and the choice of a text colour that is readable whatever the desktop's theme.

#include <cstdint>

namespace midi_pedal {

// A colour as red, green and blue bytes in sRGB.
struct InkRgb {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    bool operator==(const InkRgb& other) const
    {
        return red == other.red && green == other.green && blue == other.blue;
    }
};

// The contrast ratio for normal-size text that the guidelines ask for (level AA).
constexpr double READABLE_CONTRAST = 4.5;

// Relative luminance: 0 for black, 1 for white.
double RelativeLuminance(const InkRgb& colour);

// (lighter + 0.05) / (darker + 0.05): from 1 to 21, the same either way round.
double ContrastRatio(const InkRgb& a, const InkRgb& b);

// `preferred` (the theme's text colour) where it reaches `minimum` against `ground`; otherwise
// black or white, whichever contrasts more with the ground (one of them always reaches 4.5).
InkRgb ReadableInk(const InkRgb& preferred, const InkRgb& ground, double minimum = READABLE_CONTRAST);

}  // namespace midi_pedal
