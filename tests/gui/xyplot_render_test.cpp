// The plot's cached rendering, read pixel by pixel: frame, titles, grid and curves.
#include <cmath>
#include <cstring>
#include <vector>

#include "gui/xyplot_test_frame.h"

using namespace midi_pedal;

namespace {

using namespace xyplot_test;

// Series far above the range: nothing of it lands inside the plot rectangle, so
// the grid alone is left there to count.
void PlotOutOfSight(XYPlot* plot)
{
    const float x[] = {0, 1};
    const float y[] = {5, 5};
    plot->PlotSeries(x, y, 2, PLOT_REFRESH, wxColour(255, 0, 0), 2, wxPENSTYLE_SOLID);
}

// Columns in a..b (inclusive) of row y that are black.
std::vector<int> BlackColumns(const wxImage& image, int y, int a, int b)
{
    std::vector<int> columns;
    for (int x = a; x <= b; ++x)
        if (IsBlack(image, x, y))
            columns.push_back(x);
    return columns;
}

std::vector<int> BlackRows(const wxImage& image, int x, int a, int b)
{
    std::vector<int> rows;
    for (int y = a; y <= b; ++y)
        if (IsBlack(image, x, y))
            rows.push_back(y);
    return rows;
}

std::vector<int> Shifted(std::vector<int> offsets, int by)
{
    for (int& v : offsets)
        v += by;
    return offsets;
}

using XYPlotRender = PlotCacheTest;

TEST_F(XYPlotRender, ElevenGridLinesEachWayOnAFourHundredPixelRectangle)
{
    SetPlotRectangle(400, 400);
    PlotOutOfSight(plot);
    const wxImage image = Cache();
    const wxRect r = plot->GetPlotRect();

    // Along a row between the first two horizontal lines: a line every 0.1, the
    // ones at 0 and 1 on the rectangle's border.
    EXPECT_EQ(BlackColumns(image, r.y + 20, r.x, r.x + r.width),
              Shifted({0, 40, 80, 120, 160, 200, 240, 280, 320, 360, 400}, r.x));
    // Down a column between the first two vertical lines. Rows follow the
    // single-precision (1 - i * 0.1f) * 400, truncated: 0.6, 0.8 and 0.9 land one row
    // above the even 40 spacing.
    EXPECT_EQ(BlackRows(image, r.x + 20, r.y, r.y + r.height),
              Shifted({0, 39, 79, 120, 159, 200, 240, 280, 320, 360, 400}, r.y));
    // Every line spans the whole rectangle.
    for (int x : {r.x + 40, r.x + 200, r.x + 400})
        for (int y = r.y; y <= r.y + r.height; y += 7)
            ASSERT_TRUE(IsBlack(image, x, y)) << x << "," << y;
}

TEST_F(XYPlotRender, GridEveryPointTwoOnATwoHundredFiftyPixelRectangle)
{
    SetPlotRectangle(250, 400);
    PlotOutOfSight(plot);
    const wxImage image = Cache();
    const wxRect r = plot->GetPlotRect();
    EXPECT_EQ(BlackColumns(image, r.y + 20, r.x, r.x + r.width), Shifted({0, 50, 100, 150, 200, 250}, r.x));
    EXPECT_EQ(BlackRows(image, r.x + 20, r.y, r.y + r.height).size(), 11u);
}

TEST_F(XYPlotRender, NoGridWithoutSeriesOnlyFrameAndTitles)
{
    SetPlotRectangle(400, 400);
    const wxImage image = Cache();
    const wxRect r = plot->GetPlotRect();
    for (int y = r.y + 1; y < r.y + r.height; ++y)
        for (int x = r.x + 1; x < r.x + r.width; ++x)
            ASSERT_TRUE(IsWhite(image, x, y)) << x << "," << y;
    // The rectangle's border, and the border along the client edge.
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    for (int x = r.x; x <= r.x + r.width; x += 5) {
        EXPECT_TRUE(IsBlack(image, x, r.y)) << x;
        EXPECT_TRUE(IsBlack(image, x, r.y + r.height)) << x;
    }
    for (int y = r.y; y <= r.y + r.height; y += 5) {
        EXPECT_TRUE(IsBlack(image, r.x, y)) << y;
        EXPECT_TRUE(IsBlack(image, r.x + r.width, y)) << y;
    }
    for (int x = 0; x < w; x += 5) {
        EXPECT_TRUE(IsBlack(image, x, 0)) << x;
        EXPECT_TRUE(IsBlack(image, x, h - 1)) << x;
    }
    for (int y = 0; y < h; y += 5) {
        EXPECT_TRUE(IsBlack(image, 0, y)) << y;
        EXPECT_TRUE(IsBlack(image, w - 1, y)) << y;
    }
    // Between the rectangle and the client edge: white, apart from the titles.
    for (int y = r.y + 1; y < r.y + r.height; y += 3)
        EXPECT_TRUE(IsWhite(image, r.x + r.width + 2, y)) << y;
}

// Bounding box of the ink (anything not white) in a region.
wxRect InkBox(const wxImage& image, const wxRect& region)
{
    int left = region.GetRight() + 1, right = region.x - 1, top = region.GetBottom() + 1, bottom = region.y - 1;
    for (int y = region.y; y <= region.GetBottom(); ++y)
        for (int x = region.x; x <= region.GetRight(); ++x)
            if (!IsWhite(image, x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < left)
        return wxRect();
    return wxRect(wxPoint(left, top), wxPoint(right, bottom));
}

TEST_F(XYPlotRender, TitlesAreCentredInTheirMargins)
{
    PlotIdentity();
    const wxImage image = Cache();
    const wxRect r = plot->GetPlotRect();
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    const double centreX = w / 2.0;

    // The window name over the rectangle, centred.
    const wxRect title = InkBox(image, wxRect(1, 1, w - 2, r.y - 2));
    ASSERT_FALSE(title.IsEmpty());
    EXPECT_NEAR(title.x + title.width / 2.0, centreX, 3);
    EXPECT_GT(title.width, 30);

    // "Sensor Input" under it, centred.
    const wxRect xTitle = InkBox(image, wxRect(1, r.GetBottom() + 2, w - 2, h - r.GetBottom() - 3));
    ASSERT_FALSE(xTitle.IsEmpty());
    EXPECT_NEAR(xTitle.x + xTitle.width / 2.0, centreX, 3);

    // "MIDI Output" upright in the left margin, centred vertically, taller than wide.
    const wxRect yTitle = InkBox(image, wxRect(1, 1, r.x - 2, h - 2));
    ASSERT_FALSE(yTitle.IsEmpty());
    EXPECT_NEAR(yTitle.y + yTitle.height / 2.0, h / 2.0, 4);
    EXPECT_GT(yTitle.height, 3 * yTitle.width);
    EXPECT_LE(yTitle.GetRight(), r.x - 2);

    // The right margin holds nothing.
    EXPECT_TRUE(InkBox(image, wxRect(r.x + r.width + 1, 1, w - r.x - r.width - 2, h - 2)).IsEmpty());
}

TEST_F(XYPlotRender, AnEmptyNameDrawsNoTitle)
{
    XYPlot* untitled = CreatePlot(wxEmptyString);
    untitled->Move(plot->GetRect().GetRight() + 10, 10);
    const IdentityCurve curve;
    untitled->PlotSeries(curve.x.data(), curve.y.data(), 128, PLOT_REFRESH, *wxRED, 2, wxPENSTYLE_SOLID);
    const wxImage image = untitled->GetCache().ConvertToImage();
    const wxRect r = untitled->GetPlotRect();
    EXPECT_TRUE(InkBox(image, wxRect(1, 1, image.GetWidth() - 2, r.y - 2)).IsEmpty());
}

TEST_F(XYPlotRender, RedTwoPixelCurveOnTheDiagonal)
{
    SetPlotRectangle(400, 400);
    PlotIdentity();
    const wxImage image = Cache();
    const wxRect r = plot->GetPlotRect();
    // Every column of the rectangle carries the curve where y = x puts it, a line
    // of about two pixels (a 45-degree stroke covers two to three rows per column;
    // the truncated sample pixels wander by one).
    for (int x = r.x + 2; x <= r.x + r.width - 2; ++x) {
        const int expected = r.y + r.height - (x - r.x);
        int reds = 0;
        for (int y = r.y; y <= r.y + r.height; ++y) {
            if (!IsRed(image, x, y))
                continue;
            ++reds;
            ASSERT_LE(std::abs(y - expected), 3) << "column " << x << " row " << y;
        }
        ASSERT_GE(reds, 1) << "column " << x;
        ASSERT_LE(reds, 4) << "column " << x;
    }
    // Nothing red outside the rectangle: the curve is clipped to it.
    const wxRect clip = wxRect(r).Inflate(1);
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            if (!clip.Contains(x, y)) {
                ASSERT_FALSE(IsRed(image, x, y)) << x << "," << y;
            }
        }
    }
}

TEST_F(XYPlotRender, StippleStylesWithoutABitmapDrawSolid)
{
    // A stipple pen needs a bitmap that PlotSeries cannot be given; the toolkit
    // asserts on such a pen when it is selected for drawing.
    SetPlotRectangle(400, 400);
    PlotIdentity();
    const wxImage solid = Cache();
    for (const wxPenStyle style : {wxPENSTYLE_STIPPLE_MASK_OPAQUE, wxPENSTYLE_STIPPLE_MASK, wxPENSTYLE_STIPPLE}) {
        SCOPED_TRACE(style);
        const IdentityCurve curve;
        plot->PlotSeries(curve.x.data(), curve.y.data(), 128, PLOT_REFRESH, wxColour(255, 0, 0), 2, style);
        const wxImage image = Cache();
        ASSERT_EQ(image.GetSize(), solid.GetSize());
        EXPECT_EQ(0, memcmp(image.GetData(), solid.GetData(),
                            3 * static_cast<size_t>(image.GetWidth()) * static_cast<size_t>(image.GetHeight())));
    }
}

TEST_F(XYPlotRender, SecondIdenticalSeriesOnePixelRightAndDownUnderTheFirst)
{
    SetPlotRectangle(400, 400);
    // An L: along y = 0.55 from x = 0.05 to 0.55, then down to y = 0.05; between grid lines.
    const float x[] = {0.05f, 0.55f, 0.55f};
    const float y[] = {0.55f, 0.55f, 0.05f};
    plot->PlotSeries(x, y, 3, PLOT_REFRESH, wxColour(255, 0, 0), 1, wxPENSTYLE_SOLID);
    plot->PlotSeries(x, y, 3, PLOT_REFRESH | PLOT_APPEND, wxColour(0, 0, 255), 1, wxPENSTYLE_SOLID);
    ASSERT_EQ(plot->GetSeriesCount(), 2);
    const wxImage image = Cache();

    wxPoint corner;
    ASSERT_TRUE(plot->ToPixel(0.55f, 0.55f, corner));
    wxPoint bottom;
    ASSERT_TRUE(plot->ToPixel(0.55f, 0.05f, bottom));
    // Horizontal stretch: series 0 on its row, series 1 on the row below.
    for (int cx = corner.x - 145; cx < corner.x - 5; cx += 10) {  // between the grid lines
        EXPECT_TRUE(IsRed(image, cx, corner.y)) << cx;
        EXPECT_TRUE(IsBlue(image, cx, corner.y + 1)) << cx;
        EXPECT_TRUE(IsWhite(image, cx, corner.y - 1)) << cx;
    }
    // Vertical stretch: series 1 one column right.
    for (int cy = corner.y + 5; cy < bottom.y - 5; cy += 10) {
        EXPECT_TRUE(IsRed(image, corner.x, cy)) << cy;
        EXPECT_TRUE(IsBlue(image, corner.x + 1, cy)) << cy;
    }
    // Where the two cross, series 0 is on top.
    EXPECT_TRUE(IsRed(image, corner.x, corner.y + 1));
}

TEST_F(XYPlotRender, LogarithmicAutoscaledAxesDrawMajorAndMinorLines)
{
    SetPlotRectangle(400, 400);
    plot->SetTickSteps(0, 0);
    // Values <= 0 have no place on a logarithmic axis: dropped from the fit and the curve.
    const float x[] = {-1, 0, 2, 30, 700};
    const float y[] = {0, 1, 5, 50, 90};
    plot->PlotSeries(x, y, 5, PLOT_REFRESH | PLOT_X_LOG | PLOT_X_AUTOSCALE | PLOT_Y_AUTOSCALE, *wxRED, 2,
                     wxPENSTYLE_SOLID);
    const wxImage image = Cache();
    const wxRect r = plot->GetPlotRect();
    // x fitted to 2..1000: both ends on the border.
    float fx = 0, fy = 0;
    ASSERT_TRUE(plot->FromPixel(wxPoint(r.x, r.y + r.height), fx, fy));
    EXPECT_NEAR(fx, 2, 1e-4);
    EXPECT_NEAR(fy, 0, 1e-4);
    ASSERT_TRUE(plot->FromPixel(wxPoint(r.x + r.width, r.y), fx, fy));
    EXPECT_NEAR(fx, 1000, 0.1);
    EXPECT_NEAR(fy, 90, 1e-3);  // the linear y range widened to whole steps of 10
    // Grey minor lines and black decade lines along one row.
    int grey = 0;
    int black = 0;
    for (int cx = r.x + 1; cx < r.x + r.width; ++cx) {
        const int red = image.GetRed(cx, r.y + 3);
        if (red > 100 && red < 220 && image.GetGreen(cx, r.y + 3) == red)
            ++grey;
        if (IsBlack(image, cx, r.y + 3))
            ++black;
    }
    EXPECT_GE(grey, 10);
    EXPECT_GE(black, 2);  // 10 and 100
}

TEST_F(XYPlotRender, DegenerateStatesDrawWithoutFault)
{
    // No ranges yet: frame and titles only, no grid or curve.
    XYPlot* fresh = new XYPlot(panel, wxID_ANY, wxPoint(500, 10), wxSize(300, 300), 0, "Fresh");
    const IdentityCurve curve;
    fresh->PlotSeries(curve.x.data(), curve.y.data(), 128, PLOT_REFRESH, *wxRED, 2, wxPENSTYLE_SOLID);
    wxImage image = fresh->GetCache().ConvertToImage();
    const wxRect r = fresh->GetPlotRect();
    for (int y = r.y + 1; y < r.y + r.height; y += 2)
        for (int x = r.x + 1; x < r.x + r.width; x += 2)
            ASSERT_TRUE(IsWhite(image, x, y)) << x << "," << y;
    fresh->SetMarker(3, 0, 0);  // remembered, but placed nowhere until there are ranges
    float fx = 0, fy = 0;
    fresh->FromPixel(wxPoint(r.x + 5, r.y + 5), fx, fy);

    // A client area smaller than the margins, and an empty one. Each state is drawn (the
    // cache is drawn when read), not only the last.
    fresh->SetMinSize(wxDefaultSize);
    fresh->SetXRange(0, 1);
    fresh->SetYRange(0, 1);
    fresh->SetSize(20, 15);
    EXPECT_EQ(fresh->GetPlotRect().width, 0);
    EXPECT_EQ(fresh->GetPlotRect().height, 0);
    EXPECT_FALSE(fresh->FromPixel(wxPoint(fresh->GetPlotRect().x, fresh->GetPlotRect().y), fx, fy));
    EXPECT_TRUE(fresh->GetCache().IsOk());
    fresh->SetSize(0, 0);
    EXPECT_TRUE(fresh->GetCache().IsOk());

    // Autoscaling with nothing to fit, equal values, and a log axis with no positive value.
    fresh->SetSize(300, 300);
    const float zeros[] = {0, 0, 0};
    fresh->PlotSeries(zeros, zeros, 3, PLOT_REFRESH | PLOT_X_AUTOSCALE | PLOT_Y_AUTOSCALE, *wxRED, 2,
                      wxPENSTYLE_SOLID);
    EXPECT_TRUE(fresh->GetCache().IsOk());
    fresh->PlotSeries(zeros, zeros, 3, PLOT_REFRESH | PLOT_X_LOG | PLOT_Y_LOG | PLOT_X_AUTOSCALE, *wxRED, 2,
                      wxPENSTYLE_SOLID);
    EXPECT_TRUE(fresh->GetCache().IsOk());
    fresh->PlotSeries(zeros, zeros, 0, PLOT_REFRESH | PLOT_X_AUTOSCALE | PLOT_Y_AUTOSCALE, *wxRED, 2,
                      wxPENSTYLE_SOLID);
    EXPECT_TRUE(fresh->GetCache().IsOk());
    fresh->PlotSeries(nullptr, nullptr, -4, PLOT_REFRESH | PLOT_APPEND, *wxRED, 2, wxPENSTYLE_SOLID);
    EXPECT_TRUE(fresh->GetCache().IsOk());
    // NaN and far-away data, and a pen style the toolkit does not know.
    const float wild[] = {std::nanf(""), -1e30f, 0.5f, 1e30f};
    fresh->PlotSeries(wild, wild, 4, PLOT_REFRESH, *wxRED, 2, 12345);
    fresh->SetMarker(2, 0.5f, 0);
    fresh->SetMarker(1, 1e30f, 0);
    image = fresh->GetCache().ConvertToImage();
    EXPECT_EQ(image.GetWidth(), 300);
}

}  // namespace
