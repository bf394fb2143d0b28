// The plot in the desktop's theme (ctest runs this file under the default theme, Adwaita:dark
// and HighContrast): under a light theme it is the black-on-white plot it always was; under a
// dark one its ground, frame, grid and titles take the theme's colours, and the curve keeps
// its colour on them. Under every one, each text the plot draws is readable on its ground.
#include <map>

#include <wx/settings.h>

#include "plot/ink_contrast.h"

#include "gui/xyplot_test_frame.h"

using namespace midi_pedal;

namespace {

using namespace xyplot_test;

double Luminance(const wxColour& c) { return 0.299 * c.Red() + 0.587 * c.Green() + 0.114 * c.Blue(); }

wxColour PixelAt(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

bool Near(const wxColour& a, const wxColour& b)
{
    return std::abs(a.Red() - b.Red()) <= 8 && std::abs(a.Green() - b.Green()) <= 8 &&
           std::abs(a.Blue() - b.Blue()) <= 8;
}

std::string Text(const wxColour& c) { return c.GetAsString(wxC2S_HTML_SYNTAX).utf8_string(); }

using ThemeColoursTest = PlotFrameTest;

TEST_F(ThemeColoursTest, ThePlotTakesTheThemesColoursOnlyWhenTheyAreDark)
{
    const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    const bool dark = Luminance(window) < 128;
    const wxString themeName = wxGetenv("GTK_THEME") ? wxString(wxGetenv("GTK_THEME")) : wxString();
    // The test runs under light and dark themes; each must be what its name says.
    EXPECT_EQ(dark, themeName.EndsWith(":dark")) << "window colour " << Text(window);

    const wxColour ground = dark ? window : *wxWHITE;
    const wxColour ink = dark ? wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT) : *wxBLACK;
    SetPlotRectangle(400, 400);
    PlotIdentity();
    const wxImage image = Cache();
    const wxRect r = plot->GetPlotRect();

    const struct {
        const char* what;
        wxPoint at;
        wxColour expected;
    } pixels[] = {
        {"margin", {2, r.y + r.height / 2}, ground},
        {"inside, between grid lines", {r.x + 340, r.y + 340}, ground},
        {"client edge", {0, r.y + r.height / 2}, ink},
        {"plot rectangle's border", {r.x, r.y + 340}, ink},
        {"major grid line", {r.x + 40, r.y + 340}, ink},
    };
    for (const auto& pixel : pixels)
        EXPECT_TRUE(Near(PixelAt(image, pixel.at.x, pixel.at.y), pixel.expected))
            << pixel.what << ": " << Text(PixelAt(image, pixel.at.x, pixel.at.y)) << ", expected "
            << Text(pixel.expected);

    // The title is drawn in the ink: some pixel of its row near the top is darker (light
    // theme) or lighter (dark theme) than the ground.
    bool titleSeen = false;
    for (int x = 0; x < image.GetWidth() && !titleSeen; ++x)
        for (int y = 0; y < r.y - 2 && !titleSeen; ++y)
            titleSeen = x > 1 && x < image.GetWidth() - 2 && y > 1 &&
                        std::abs(Luminance(PixelAt(image, x, y)) - Luminance(ground)) > 60;
    EXPECT_TRUE(titleSeen);

    // The identity curve keeps its red on either ground.
    EXPECT_TRUE(IsRed(image, r.x + 200, r.y + 200) || IsRed(image, r.x + 200, r.y + 199) ||
                IsRed(image, r.x + 200, r.y + 201));

}

InkRgb Ink(const wxColour& c) { return InkRgb{c.Red(), c.Green(), c.Blue()}; }

// The contrast of a text in `box` of `image` with its ground: the ground is the region's most
// frequent colour, the text's colour its pixel that contrasts most with it (an antialiased
// edge contrasts less than the stroke's core). Zero when nothing but ground is there.
double TextContrast(const wxImage& image, const wxRect& box, std::string& what)
{
    std::map<unsigned long, int> counts;
    const wxRect inside = box.Intersect(wxRect(0, 0, image.GetWidth(), image.GetHeight()));
    for (int y = inside.y; y < inside.GetBottom() + 1; ++y)
        for (int x = inside.x; x < inside.GetRight() + 1; ++x)
            ++counts[PixelAt(image, x, y).GetRGB()];
    if (counts.size() < 2)
        return 0;
    unsigned long groundRgb = 0;
    int most = 0;
    for (const auto& [rgb, n] : counts)
        if (n > most)
            most = n, groundRgb = rgb;
    wxColour ground, text;
    ground.SetRGB(static_cast<wxUint32>(groundRgb));
    double best = 1;
    for (const auto& [rgb, n] : counts) {
        wxColour c;
        c.SetRGB(static_cast<wxUint32>(rgb));
        const double ratio = ContrastRatio(Ink(c), Ink(ground));
        if (ratio > best)
            best = ratio, text = c;
    }
    what = Text(text) + " on " + Text(ground);
    return best;
}

// Every text the plot draws, read back from the screen: its title, an axis title, a tick
// label of each axis (placed between grid lines, so that only text and ground are under it)
// and the live marker's readout. Fails under Adwaita:dark with the tick labels in black.
TEST_F(ThemeColoursTest, EveryTextThePlotDrawsIsReadableOnItsGround)
{
    SetPlotRectangle(400, 400);
    PlotIdentity();
    plot->SetTickLabels({{0.55f, "55"}}, {{0.45f, "45"}});
    plot->SetMarker(32, 0, 0);
    plot->SetMarkerText(0, "32");
    wxPoint tick, marker;
    ASSERT_TRUE(plot->ToPixel(0.55f, 0, tick));
    wxPoint yTick;
    ASSERT_TRUE(plot->ToPixel(0, 0.45f, yTick));
    ASSERT_TRUE(plot->ToPixel(32 / 127.0f, 32 / 127.0f, marker));
    // Everything on screen: the cache with the labels everywhere but where the marker and its
    // readout lie over it (both painted with the rest).
    ASSERT_TRUE(ScreenShowsCache(wxRect(marker.x - 12, marker.y - 12, 72, 52)));
    const wxImage image = Screen();
    const wxRect r = plot->GetPlotRect();
    const struct {
        const char* what;
        wxRect box;
    } texts[] = {
        {"the plot's title", wxRect(3, 3, image.GetWidth() - 6, r.y - 5)},
        {"the x axis's title",
         wxRect(3, r.GetBottom() + 3, image.GetWidth() - 6, image.GetHeight() - r.GetBottom() - 6)},
        {"a tick label of the x axis", wxRect(tick.x - 12, r.GetBottom() - 20, 24, 17)},
        {"a tick label of the y axis", wxRect(r.x + 3, yTick.y - 8, 24, 16)},
        {"the marker's readout", wxRect(marker.x + 11, marker.y + 11, 14, 12)},
    };
    for (const auto& text : texts) {
        std::string colours;
        const double contrast = TextContrast(image, text.box, colours);
        EXPECT_GE(contrast, READABLE_CONTRAST) << text.what << ": " << colours;
    }
}

}  // namespace
