// Grid steps, grid line positions, autoscaled ranges and the data/pixel mapping of the plot.
#include "plot/plot_scale.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

using namespace midi_pedal;

namespace {

constexpr float INF = std::numeric_limits<float>::infinity();
const float NaN = std::nanf("");

struct TickCase {
    float range;
    float step;
    int pixels;
    int minSpacing;
    float expected;
};

TEST(TickStep, PicksTheDocumentedSteps)
{
    const TickCase cases[] = {
        // The window's settings: range 1, step 0.1 (single precision).
        {1, 0.1f, 400, 30, 0.1f},
        {1, 0.1f, 300, 30, 0.1f},
        {1, 0.1f, 250, 30, 0.2f},   // 0.1 would put lines 25 pixels apart
        {1, 0.1f, 100, 10, 0.1f},   // y axis: minSpacing 10
        {1, 0.1f, 99, 10, 0.2f},
        {1, 0.1f, 80, 30, 0.4f},    // multiples of the step, not 1-2-5
        {1, 0.1f, 0, 30, 0.3f},     // no pixels: counts as 100
        {1, 0.1f, -5, 30, 0.3f},
        // Automatic: from 10^(floor(log10 range) - 2) along 1, 2, 5, 10, ...
        {7, 0, 200, 30, 1.9999999f},  // 200 * 1 / 7 < 30, 200 * 2 / 7 >= 30
        {1, 0, 400, 30, 0.1f},
        {1, 0, 100, 30, 0.5f},
        {1000, 0, 400, 30, 100.0f},
        {0, 0, 400, 30, 0.1f},        // an empty range counts as 1
        {-3, 0, 400, 30, 0.1f},
        {0, 0.1f, 400, 30, 0.1f},
    };
    for (const TickCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "range " << c.range << " step " << c.step << " pixels " << c.pixels
                                        << " minSpacing " << c.minSpacing);
        EXPECT_FLOAT_EQ(TickStep(c.range, c.step, c.pixels, c.minSpacing), c.expected);
    }
    // Exactly: the requested single-precision step, and the doubled one.
    EXPECT_EQ(TickStep(1, 0.1f, 400, 30), 0.1f);
    EXPECT_EQ(TickStep(1, 0.1f, 250, 30), 0.2f);
    // The automatic sequence multiplies in float: 0.01f * 2 * 2.5 * 2 ... ends a hair below 2.
    EXPECT_EQ(TickStep(7, 0, 200, 30), 1.9999999f);
}

TEST(TickStep, StaysFiniteAndTerminatesOnDegenerateInput)
{
    // None of these may loop for ever or convert a non-finite value to an integer.
    EXPECT_EQ(TickStep(NaN, 0.1f, 400, 30), 0.1f);        // NaN range counts as 1
    EXPECT_EQ(TickStep(INF, 0.1f, 400, 30), 0.1f);        // so does an unbounded one
    EXPECT_GT(TickStep(1, 1e-30f, 400, 30), 0.0f);        // a tiny step is scaled up in one go
    EXPECT_NEAR(TickStep(1, 1e-30f, 400, 30), 0.075f, 1e-6f);
    EXPECT_GT(TickStep(1e-44f, 0, 400, 30), 0.0f);        // automatic start below the smallest float
    EXPECT_EQ(TickStep(1, 0.1f, 400, 0), 0.1f);           // no minimum spacing: one step, never zero
    EXPECT_EQ(TickStep(1, 0.1f, 400, -30), 0.1f);
    EXPECT_FLOAT_EQ(TickStep(1, NaN, 400, 30), 0.1f);     // a NaN step is no request: automatic
}

std::vector<int> Offsets(const std::vector<GridLine>& lines)
{
    std::vector<int> offsets;
    for (const GridLine& line : lines)
        offsets.push_back(line.offset);
    return offsets;
}

TEST(GridLines, ElevenLinesOnAFourHundredPixelAxisIncludingBothEnds)
{
    std::vector<GridLine> lines;
    LinearGridLines(0, 1, 0.1f, 400, 30, false, lines);
    EXPECT_EQ(Offsets(lines), (std::vector<int>{0, 40, 80, 120, 160, 200, 240, 280, 320, 360, 400}));
    // Downward (a y axis), for i = 0..10: (1 - i * 0.1f) * 400 in float, truncated.
    // 1 - 0.6f is 0.39999998, so the line for 0.6 is row 159; likewise 0.8 and 0.9.
    LinearGridLines(0, 1, 0.1f, 400, 10, true, lines);
    EXPECT_EQ(Offsets(lines), (std::vector<int>{400, 360, 320, 280, 240, 200, 159, 120, 79, 39, 0}));
    for (const GridLine& line : lines)
        EXPECT_TRUE(line.major);
}

TEST(GridLines, EveryPointTwoOnATwoHundredFiftyPixelAxis)
{
    std::vector<GridLine> lines;
    LinearGridLines(0, 1, 0.1f, 250, 30, false, lines);
    EXPECT_EQ(Offsets(lines), (std::vector<int>{0, 50, 100, 150, 200, 250}));
}

TEST(GridLines, DoublePrecisionWouldLoseTheLineAtOne)
{
    // The reason the grid is computed in single precision: 10 * 0.1f in double is
    // 1.0000000149, a hair beyond the far edge.
    const double far = (10 * static_cast<double>(0.1f) - 0) / 1 * 400;
    EXPECT_GT(far, 400.0);
    std::vector<GridLine> lines;
    LinearGridLines(0, 1, 0.1f, 400, 30, false, lines);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().offset, 400);
}

TEST(GridLines, OffsetRangesKeepOnlyTheLinesInside)
{
    std::vector<GridLine> lines;
    LinearGridLines(0.25f, 0.75f, 0.1f, 400, 30, false, lines);  // 0.3 .. 0.7
    EXPECT_EQ(Offsets(lines), (std::vector<int>{40, 120, 200, 280, 360}));
}

TEST(GridLines, LogarithmicDecadesWithMinorLines)
{
    std::vector<GridLine> lines;
    LogGridLines(1, 100, 200, false, lines);
    ASSERT_EQ(lines.size(), 19u);  // 1..9, 10..90, 100
    EXPECT_EQ(lines[0].offset, 0);
    EXPECT_TRUE(lines[0].major);
    EXPECT_FALSE(lines[1].major);
    EXPECT_EQ(lines[1].offset, 30);   // log10(2) * 100
    EXPECT_EQ(lines[9].offset, 100);  // 10
    EXPECT_TRUE(lines[9].major);
    EXPECT_EQ(lines[18].offset, 200);
    LogGridLines(1, 100, 200, true, lines);
    EXPECT_EQ(lines.front().offset, 200);  // 1 at the bottom
    EXPECT_EQ(lines.back().offset, 0);     // 100 at the top
}

TEST(GridLines, NoLinesForRangesWithoutAPlace)
{
    std::vector<GridLine> lines = {{1, true}};
    LinearGridLines(PLOT_FLOAT_MAX, -PLOT_FLOAT_MAX, 0.1f, 400, 30, false, lines);  // never set
    EXPECT_TRUE(lines.empty());
    LinearGridLines(-PLOT_FLOAT_MAX, PLOT_FLOAT_MAX, 0.1f, 400, 30, false, lines);  // span overflows
    EXPECT_TRUE(lines.empty());
    LinearGridLines(0, INF, 0.1f, 400, 30, false, lines);
    EXPECT_TRUE(lines.empty());
    LinearGridLines(NaN, 1, 0.1f, 400, 30, false, lines);
    EXPECT_TRUE(lines.empty());
    LogGridLines(0, 10, 400, false, lines);  // a log axis needs min > 0
    EXPECT_TRUE(lines.empty());
    LogGridLines(-1, 10, 400, false, lines);
    EXPECT_TRUE(lines.empty());
    LinearGridLines(0, 1, 0.1f, 0, 30, false, lines);  // collapsed rectangle: all on its one column
    EXPECT_FALSE(lines.empty());
    for (const GridLine& line : lines)
        EXPECT_EQ(line.offset, 0);
}

TEST(FitRange, WidensToWholeStepsOrRoundLogarithmicEnds)
{
    float min = 0;
    float max = 0;
    ASSERT_TRUE(FitRange(0.13f, 0.87f, false, 0.1f, 400, 30, min, max));
    EXPECT_FLOAT_EQ(min, 0.1f);
    EXPECT_FLOAT_EQ(max, 0.9f);
    ASSERT_TRUE(FitRange(3, 47, false, 0, 400, 30, min, max));  // automatic step 5
    EXPECT_FLOAT_EQ(min, 0);
    EXPECT_FLOAT_EQ(max, 50);
    ASSERT_TRUE(FitRange(3.5f, 470, true, 0, 400, 30, min, max));
    EXPECT_FLOAT_EQ(min, 3);
    EXPECT_FLOAT_EQ(max, 500);  // 1000 / floor(1000 / 470)
    EXPECT_FALSE(FitRange(PLOT_FLOAT_MAX, -PLOT_FLOAT_MAX, false, 0, 400, 30, min, max));  // no data
    EXPECT_FALSE(FitRange(0, 10, true, 0, 400, 30, min, max));  // nothing positive at the low end
    EXPECT_FALSE(FitRange(NaN, 10, false, 0, 400, 30, min, max));
}

TEST(PlotAxis, FitsToItsValuesOrKeepsItsRange)
{
    // Each axis starts at 5..6 with step 0.1 on 400 pixels, or unset.
    const struct {
        const char* what;
        std::vector<float> values;
        bool log;
        bool extend;
        bool unset;
        float min;
        float max;
    } cases[] = {
        {"replaced by the values' range", {0.12f, 0.87f}, false, false, false, 0.1f, 0.9f},
        {"widened downward to the values", {0.12f, 0.87f}, false, true, false, 0, 6},  // step 0.5 on 0.12..6
        {"widened upward to the values", {6.5f, 7.2f}, false, true, false, 5, 7.2f},   // step 0.2 on 5..7.2
        {"an unset range is not widened", {0.12f, 0.87f}, false, true, true, 0.1f, 0.9f},
        {"logarithmic: only positive values count", {-4, 0, 3.5f, 470}, true, false, false, 3, 500},
        {"no values: kept", {}, false, false, false, 5, 6},
        {"logarithmic without a positive value: kept", {-1, 0}, true, false, false, 5, 6},
        {"not a number: kept", {NaN}, false, false, false, 5, 6},
        {"beyond a float's range: kept", {-INF, INF}, false, false, false, 5, 6},
    };
    for (const auto& c : cases) {
        PlotAxis axis;
        axis.log = c.log;
        axis.step = 0.1f;
        if (!c.unset) {
            axis.min = 5;
            axis.max = 6;
        }
        axis.Fit(c.values.data(), static_cast<int>(c.values.size()), c.extend, 400, 30);
        EXPECT_FLOAT_EQ(axis.min, c.min) << c.what;
        EXPECT_FLOAT_EQ(axis.max, c.max) << c.what;
    }
}

PlotMapping WindowMapping()
{
    PlotMapping m;
    m.x.min = 0;
    m.x.max = 1;
    m.y.min = 0;
    m.y.max = 1;
    m.marginX = 27;
    m.marginY = 18;
    m.plotWidth = 400;
    m.plotHeight = 400;
    return m;
}

TEST(PlotMapping, MapsCornersAndTheMarkerGrid)
{
    const PlotMapping m = WindowMapping();
    PlotPixel p;
    ASSERT_TRUE(m.ToPixel(0, 0, p));
    EXPECT_EQ(p.x, 27);
    EXPECT_EQ(p.y, 418);  // y = 0 at the bottom border
    ASSERT_TRUE(m.ToPixel(1, 1, p));
    EXPECT_EQ(p.x, 427);
    EXPECT_EQ(p.y, 18);
    ASSERT_TRUE(m.ToPixel(64.0f / 127, 64.0f / 127, p));
    EXPECT_EQ(p.x, 27 + 201);  // 201.57 truncated
    EXPECT_EQ(p.y, 18 + 198);  // 198.43 truncated
}

TEST(PlotMapping, RoundTripsEveryPixelOfTheRectangle)
{
    const PlotMapping m = WindowMapping();
    for (int px = m.marginX; px <= m.marginX + m.plotWidth; px += 7) {
        for (int py = m.marginY; py <= m.marginY + m.plotHeight; py += 11) {
            float x = 0;
            float y = 0;
            ASSERT_TRUE(m.FromPixel({px, py}, x, y)) << px << "," << py;
            // Back to the pixel, allowing the truncation to land one short.
            PlotPixel back;
            ASSERT_TRUE(m.ToPixel(x, y, back));
            EXPECT_NEAR(back.x, px, 1) << px << "," << py;
            EXPECT_NEAR(back.y, py, 1) << px << "," << py;
        }
    }
    // Data to pixel to data stays within one pixel's worth of data.
    for (float v = 0; v <= 1; v += 0.0625f) {
        PlotPixel p;
        ASSERT_TRUE(m.ToPixel(v, 1 - v, p));
        float x = 0;
        float y = 0;
        ASSERT_TRUE(m.FromPixel(p, x, y));
        EXPECT_NEAR(x, v, 1.0 / 400);
        EXPECT_NEAR(y, 1 - v, 1.0 / 400);
    }
}

TEST(PlotMapping, TheBorderCountsAsInside)
{
    const PlotMapping m = WindowMapping();
    float x = -1;
    float y = -1;
    struct Case {
        int px, py;
        bool inside;
    };
    const Case cases[] = {
        {27, 18, true},    {427, 418, true}, {27, 418, true}, {427, 18, true}, {200, 200, true},
        {26, 200, false},  {428, 200, false}, {200, 17, false}, {200, 419, false}, {0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m.FromPixel({c.px, c.py}, x, y), c.inside) << c.px << "," << c.py;
    ASSERT_TRUE(m.FromPixel({27, 418}, x, y));
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    ASSERT_TRUE(m.FromPixel({427, 18}, x, y));
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 1.0f);
}

TEST(PlotMapping, LogarithmicAxes)
{
    PlotMapping m = WindowMapping();
    m.x.log = true;
    m.y.log = true;
    m.x.min = 1;
    m.x.max = 100;
    m.y.min = 1;
    m.y.max = 100;
    PlotPixel p;
    ASSERT_TRUE(m.ToPixel(10, 10, p));
    EXPECT_EQ(p.x, 27 + 200);
    EXPECT_EQ(p.y, 18 + 200);
    float x = 0;
    float y = 0;
    ASSERT_TRUE(m.FromPixel({27 + 200, 18 + 200}, x, y));
    EXPECT_NEAR(x, 10, 1e-4);
    EXPECT_NEAR(y, 10, 1e-4);

    // A value <= 0 on a log axis has no pixel: that coordinate is left as it was,
    // the margins are added in every case, and the other coordinate is still mapped.
    p = PlotPixel{5, 5};
    EXPECT_FALSE(m.ToPixel(0, 10, p));
    EXPECT_EQ(p.x, 5 + 27);
    EXPECT_EQ(p.y, 18 + 200);
    p = PlotPixel{5, 5};
    EXPECT_FALSE(m.ToPixel(10, -3, p));
    EXPECT_EQ(p.x, 27 + 200);
    EXPECT_EQ(p.y, 5 + 18);
}

TEST(PlotMapping, DegenerateStateNeverConvertsNonFiniteValues)
{
    // Ranges never set, far-away data, NaN data, an empty rectangle: all defined.
    PlotMapping unset;
    unset.plotWidth = 400;
    unset.plotHeight = 400;
    EXPECT_FALSE(unset.HasRanges());
    PlotPixel p;
    unset.ToPixel(0.5f, 0.5f, p);  // any value; it must merely be defined

    const PlotMapping m = WindowMapping();
    EXPECT_TRUE(m.HasRanges());
    ASSERT_TRUE(m.ToPixel(1e30f, -1e30f, p));
    EXPECT_EQ(p.x, 27 + static_cast<int>(PLOT_PIXEL_LIMIT));
    EXPECT_EQ(p.y, 18 + static_cast<int>(PLOT_PIXEL_LIMIT));
    ASSERT_TRUE(m.ToPixel(-INF, INF, p));
    EXPECT_EQ(p.x, 27 - static_cast<int>(PLOT_PIXEL_LIMIT));
    EXPECT_EQ(p.y, 18 - static_cast<int>(PLOT_PIXEL_LIMIT));
    p = PlotPixel{};
    EXPECT_FALSE(m.ToPixel(NaN, 0.5f, p));
    EXPECT_EQ(p.x, 27);

    PlotMapping collapsed = WindowMapping();
    collapsed.plotWidth = 0;
    float x = 7;
    float y = 7;
    EXPECT_FALSE(collapsed.FromPixel({27, 100}, x, y));
    EXPECT_EQ(x, 7.0f);
    EXPECT_FALSE(m.FromPixel({std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}, x, y));
}

}  // namespace
