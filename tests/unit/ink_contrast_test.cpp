// Contrast ratios of text on its ground, and the choice of a readable text colour.
#include "plot/ink_contrast.h"

#include <gtest/gtest.h>

using namespace midi_pedal;

namespace {

const InkRgb BLACK{0, 0, 0};
const InkRgb WHITE{255, 255, 255};

TEST(ContrastRatio, MatchesTheGuidelinesFigures)
{
    const struct {
        InkRgb a, b;
        double ratio;
    } cases[] = {
        {BLACK, WHITE, 21.0},
        {WHITE, BLACK, 21.0},                            // either way round
        {{45, 45, 45}, {45, 45, 45}, 1.0},               // a colour on itself
        {{0x76, 0x76, 0x76}, WHITE, 4.54},               // the lightest grey readable on white
        {{0x77, 0x77, 0x77}, WHITE, 4.48},               // one step lighter is not
        {{255, 0, 0}, WHITE, 4.0},                       // pure red on white
        {{0, 0, 255}, BLACK, 2.44},                      // pure blue on black
        {{0x2e, 0x34, 0x36}, {0x35, 0x35, 0x35}, 1.03},  // dark text on a dark theme's ground
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01)
            << int(c.a.red) << "," << int(c.a.green) << "," << int(c.a.blue) << " on " << int(c.b.red) << ","
            << int(c.b.green) << "," << int(c.b.blue);
}

TEST(ReadableInk, KeepsTheThemesTextColourWhereItIsReadable)
{
    const InkRgb light{0xee, 0xee, 0xec}, darkGround{0x2d, 0x2d, 0x2d};
    EXPECT_EQ(ReadableInk(light, darkGround), light);
    EXPECT_EQ(ReadableInk(BLACK, WHITE), BLACK);
    EXPECT_EQ(ReadableInk({0x76, 0x76, 0x76}, WHITE), (InkRgb{0x76, 0x76, 0x76}));
}

TEST(ReadableInk, ReplacesAnUnreadableColourWithTheExtremeThatContrastsMore)
{
    EXPECT_EQ(ReadableInk(BLACK, {0x2d, 0x2d, 0x2d}), WHITE);  // black on a dark theme's ground
    EXPECT_EQ(ReadableInk({0x77, 0x77, 0x77}, WHITE), BLACK);
    EXPECT_EQ(ReadableInk(WHITE, {0xff, 0xff, 0x00}), BLACK);  // on yellow
    EXPECT_EQ(ReadableInk(BLACK, {0x00, 0x00, 0xc0}), WHITE);  // on dark blue
}

// Whatever the ground (every grey, and a coarse walk through the colours), whatever the
// preferred colour, the result is readable.
TEST(ReadableInk, IsReadableOnEveryGround)
{
    const InkRgb preferred[] = {BLACK, WHITE, {0x80, 0x80, 0x80}, {0x2e, 0x34, 0x36}};
    for (const InkRgb& ink : preferred) {
        for (int v = 0; v < 256; ++v) {
            const InkRgb grey{uint8_t(v), uint8_t(v), uint8_t(v)};
            EXPECT_GE(ContrastRatio(ReadableInk(ink, grey), grey), READABLE_CONTRAST) << "grey " << v;
        }
        for (int r = 0; r < 256; r += 17)
            for (int g = 0; g < 256; g += 17)
                for (int b = 0; b < 256; b += 17) {
                    const InkRgb ground{uint8_t(r), uint8_t(g), uint8_t(b)};
                    EXPECT_GE(ContrastRatio(ReadableInk(ink, ground), ground), READABLE_CONTRAST)
                        << r << "," << g << "," << b;
                }
    }
}

}  // namespace
