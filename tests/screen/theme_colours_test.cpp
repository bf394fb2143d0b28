// The plot in the desktop's theme (ctest runs this file under the default theme and under
// Adwaita:dark): under a light theme it is the black-on-white plot it always was; under a
// dark one its ground, frame, grid and titles take the theme's colours, and the curve keeps
// its colour on them.
#include <wx/settings.h>

#include "gui/xyplot_test_frame.h"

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
    const char* theme = wxGetenv("GTK_THEME") ? "dark" : "default";
    // The test runs under both themes; each must be what its name says.
    EXPECT_EQ(dark, std::string(theme) == "dark") << "window colour " << Text(window);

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

}  // namespace
