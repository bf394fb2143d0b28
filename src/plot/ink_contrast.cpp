/*
 * Converts sRGB bytes to linear light, weighs them into one luminance per colour, and uses the
 * ratio of two luminances to keep the preferred ink or replace it with black or white.
 */
#include "plot/ink_contrast.h"

#include <algorithm>
#include <cmath>

namespace midi_pedal {

namespace {

// An sRGB byte as linear light.
double Linear(uint8_t byte)
{
    const double c = byte / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

double RelativeLuminance(const InkRgb& colour)
{
    return 0.2126 * Linear(colour.red) + 0.7152 * Linear(colour.green) + 0.0722 * Linear(colour.blue);
}

double ContrastRatio(const InkRgb& a, const InkRgb& b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

InkRgb ReadableInk(const InkRgb& preferred, const InkRgb& ground, double minimum)
{
    if (ContrastRatio(preferred, ground) >= minimum)
        return preferred;
    const InkRgb black{0, 0, 0};
    const InkRgb white{255, 255, 255};
    // On the grey 119, 119, 119 black reaches about 4.69 and white 4.48, so black is chosen; a tie
    // also gives black.
    return ContrastRatio(black, ground) >= ContrastRatio(white, ground) ? black : white;
}

}  // namespace midi_pedal
