// The plot's markers and series bookkeeping: placement on the 1/127 grid, the synchronous
// repaint, the disc drawn over the cache (never into it), hiding on resize, ignored calls.
#include <functional>
#include <cmath>

#include "gui/xyplot_test_frame.h"

using namespace midi_pedal;

namespace {

using namespace xyplot_test;

// Counts the paint events the plot receives (and lets its own handler paint).
class PaintCounter {
public:
    explicit PaintCounter(wxWindow* window) : window(window) { window->Bind(wxEVT_PAINT, &PaintCounter::OnPaint, this); }
    ~PaintCounter() { window->Unbind(wxEVT_PAINT, &PaintCounter::OnPaint, this); }
    PaintCounter(const PaintCounter&) = delete;
    PaintCounter& operator=(const PaintCounter&) = delete;

    int count = 0;

private:
    void OnPaint(wxPaintEvent& event)
    {
        ++count;
        event.Skip();
    }
    wxWindow* window;
};

using XYPlotMarker = PlotFrameTest;

TEST_F(XYPlotMarker, SnapsToTheMidiGridAndRepaintsBeforeReturning)
{
    PlotIdentity();
    ASSERT_TRUE(ScreenShowsCache());  // the curve painted
    PaintCounter paints(plot);

    plot->SetMarker(63, 1.0f, 0);  // the window's call for reading 64 on the identity curve
    EXPECT_EQ(paints.count, 1);    // painted synchronously
    EXPECT_TRUE(plot->IsMarkerShown(0));
    EXPECT_EQ(plot->GetMarkerPosition(0).x, 64.0 / 127);
    EXPECT_EQ(plot->GetMarkerPosition(0).y, 64.0 / 127);

    plot->SetMarker(127, 0, 0);  // exactly on the last sample, nothing read beyond it
    EXPECT_EQ(plot->GetMarkerPosition(0).x, 1.0);
    EXPECT_EQ(plot->GetMarkerPosition(0).y, 1.0);

    plot->SetMarker(10, 0.3f, 0);  // 10.3 / 127 snaps to 10 / 127
    EXPECT_EQ(plot->GetMarkerPosition(0).x, 10.0 / 127);
    plot->SetMarker(10, 0.6f, 0);  // 10.6 / 127 snaps to 11 / 127
    EXPECT_EQ(plot->GetMarkerPosition(0).x, 11.0 / 127);
    EXPECT_EQ(paints.count, 4);
}

TEST_F(XYPlotMarker, InterpolatesBetweenSamplesOfACurvedSeries)
{
    // A steep stretch like the bending-200 curve around its middle: samples 63 and
    // 64 at outputs 58/127 and 69/127. Reading 64 lies 6/11 of the way.
    IdentityCurve curve;
    curve.y[63] = 58.0f / 127;
    curve.y[64] = 69.0f / 127;
    plot->PlotSeries(curve.x.data(), curve.y.data(), 128, PLOT_REFRESH, *wxRED, 2, wxPENSTYLE_SOLID);
    plot->SetMarker(63, 0.54545456f, 0);
    EXPECT_EQ(plot->GetMarkerPosition(0).x, 64.0 / 127);
    EXPECT_EQ(plot->GetMarkerPosition(0).y, 64.0 / 127);
}

TEST_F(XYPlotMarker, DrawnAsAWhiteDiscWithARedRimOverTheCacheNotIntoIt)
{
    PlotIdentity();
    ASSERT_TRUE(ScreenShowsCache());  // the curve painted
    const wxImage before = Cache();
    plot->SetMarker(63, 1.0f, 0);
    const wxImage cache = Cache();
    const wxImage screen = Screen();

    wxPoint centre;
    ASSERT_TRUE(plot->ToPixel(64.0f / 127, 64.0f / 127, centre));
    // On screen: white inside (the curve through the centre is covered), red rim at
    // radius 6 in every direction.
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            if (dx * dx + dy * dy <= 9) {
                EXPECT_TRUE(IsWhite(screen, centre.x + dx, centre.y + dy)) << dx << "," << dy;
            }
        }
    }
    const auto redNear = [&](int dx, int dy) {
        for (int k = -1; k <= 1; ++k) {
            const int x = centre.x + dx + (dy != 0 ? k : 0);
            const int y = centre.y + dy + (dx != 0 ? k : 0);
            for (int step = -1; step <= 1; ++step)
                if (IsRed(screen, x + (dx != 0 ? step : 0), y + (dy != 0 ? step : 0)))
                    return true;
        }
        return false;
    };
    EXPECT_TRUE(redNear(6, 0));
    EXPECT_TRUE(redNear(-6, 0));
    EXPECT_TRUE(redNear(0, 6));
    EXPECT_TRUE(redNear(0, -6));
    EXPECT_TRUE(IsWhite(screen, centre.x + 9, centre.y + 9));  // beyond the rim, off the curve

    // In the cache: the plain curve where the disc is, and nothing changed at all.
    EXPECT_TRUE(IsRed(cache, centre.x, centre.y));
    EXPECT_EQ(0, memcmp(before.GetData(), cache.GetData(), 3 * static_cast<size_t>(cache.GetWidth()) *
                                                                 static_cast<size_t>(cache.GetHeight())));
    // Outside the marker's box the window shows exactly the cache.
    const wxRect box(centre.x - 8, centre.y - 8, 17, 17);
    for (int y = 0; y < cache.GetHeight(); ++y) {
        for (int x = 0; x < cache.GetWidth(); ++x) {
            if (!box.Contains(x, y)) {
                ASSERT_TRUE(screen.GetRed(x, y) == cache.GetRed(x, y) &&
                            screen.GetGreen(x, y) == cache.GetGreen(x, y) &&
                            screen.GetBlue(x, y) == cache.GetBlue(x, y))
                    << x << "," << y;
            }
        }
    }

    plot->ClearMarker(0);
    EXPECT_TRUE(IsRed(Screen(), centre.x, centre.y));  // gone at once, the curve shows again
}

TEST_F(XYPlotMarker, AMovedMarkerLeavesNothingBehind)
{
    PlotIdentity();
    ASSERT_TRUE(ScreenShowsCache());  // the curve painted
    plot->SetMarker(20, 0, 0);
    plot->SetMarker(100, 0, 0);
    wxPoint now;
    ASSERT_TRUE(plot->ToPixel(100.0f / 127, 100.0f / 127, now));
    EXPECT_TRUE(ScreenMatchesCache(Screen(), Cache(), wxRect(now.x - 9, now.y - 9, 19, 19)));
    plot->ClearMarker(0);
    EXPECT_TRUE(ScreenMatchesCache(Screen(), Cache(), wxRect()));
}

TEST_F(XYPlotMarker, AMarkerMoveAfterAQuietReplotShowsTheWholeNewCurve)
{
    // A re-plot without PLOT_REFRESH changes the cache but not the screen; the next
    // marker move brings the whole window up to date, not just the marker's box.
    PlotIdentity();
    ASSERT_TRUE(ScreenShowsCache());  // the curve painted
    IdentityCurve falling;
    for (int i = 0; i < 128; ++i)
        falling.y[i] = 1 - falling.x[i];
    plot->PlotSeries(falling.x.data(), falling.y.data(), 128, 0, *wxRED, 2, wxPENSTYLE_SOLID);
    plot->SetMarker(64, 0, 0);
    wxPoint centre;
    ASSERT_TRUE(plot->ToPixel(64.0f / 127, 63.0f / 127, centre));
    EXPECT_TRUE(ScreenMatchesCache(Screen(), Cache(), wxRect(centre.x - 9, centre.y - 9, 19, 19)));
}

TEST_F(XYPlotMarker, AMarkerMoveAfterARangeChangeLeavesNoOldDiscBehind)
{
    // The old disc was drawn with the old ranges; its box under the new ones lies
    // elsewhere, so only a whole-window repaint removes it.
    const struct {
        const char* change;
        std::function<void(XYPlot*)> widen;
    } cases[] = {{"x range", [](XYPlot* p) { p->SetXRange(0, 2); }},
                 {"y range", [](XYPlot* p) { p->SetYRange(0, 2); }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        plot->SetXRange(0, 1);
        plot->SetYRange(0, 1);
        PlotIdentity();
        ASSERT_TRUE(ScreenShowsCache());  // the curve painted
        plot->SetMarker(64, 0, 0);
        c.widen(plot);
        plot->SetMarker(100, 0, 0);
        wxPoint centre;
        ASSERT_TRUE(plot->ToPixel(100.0f / 127, 100.0f / 127, centre));
        EXPECT_TRUE(ScreenMatchesCache(Screen(), Cache(), wxRect(centre.x - 9, centre.y - 9, 19, 19)));
        plot->ClearMarker(0);
        EXPECT_TRUE(ScreenMatchesCache(Screen(), Cache(), wxRect()));
    }
}

TEST_F(XYPlotMarker, ResizingHidesTheMarker)
{
    PlotIdentity();
    plot->SetMarker(63, 1.0f, 0);
    ASSERT_TRUE(plot->IsMarkerShown(0));
    SetPlotRectangle(420, 410);
    EXPECT_FALSE(plot->IsMarkerShown(0));
    // The resized plot painted: nothing but the cache, no disc over it.
    EXPECT_TRUE(ScreenShowsCache());
    wxPoint centre;
    ASSERT_TRUE(plot->ToPixel(64.0f / 127, 64.0f / 127, centre));
    const wxImage screen = Screen();
    EXPECT_FALSE(IsWhite(screen, centre.x, centre.y) && IsWhite(screen, centre.x + 2, centre.y + 2));
    // The stored position stays for the next reading to replace.
    EXPECT_EQ(plot->GetMarkerPosition(0).x, 64.0 / 127);
}

TEST_F(XYPlotMarker, CallsOutsideTheSeriesAreIgnoredWithoutRepaint)
{
    PaintCounter paints(plot);
    plot->SetMarker(0, 0, 0);  // no series yet
    EXPECT_EQ(plot->GetMarkerSlots(), 0);

    PlotIdentity();
    ASSERT_TRUE(ScreenShowsCache());  // the curve painted
    paints.count = 0;
    plot->SetMarker(5, 0, 1);     // series 1 does not exist
    plot->SetMarker(5, 0, -1);
    plot->SetMarker(128, 0, 0);   // beyond the series
    plot->SetMarker(127, 0.5f, 0);  // would interpolate past the last sample
    plot->SetMarker(-1, 0, 0);
    plot->ClearMarker(0);         // hidden already
    plot->ClearMarker(1);
    plot->ClearMarker(-1);
    plot->Update();  // would paint now whatever those calls had invalidated
    EXPECT_EQ(paints.count, 0);
    EXPECT_EQ(plot->GetMarkerSlots(), 1);
    EXPECT_FALSE(plot->IsMarkerShown(0));

    plot->SetMarker(5, 0, 0);
    EXPECT_EQ(paints.count, 1);
    plot->ClearMarker(0);  // shown: hides and repaints at once
    EXPECT_EQ(paints.count, 2);
    EXPECT_FALSE(plot->IsMarkerShown(0));
}

TEST_F(XYPlotMarker, ReplacingThreeSeriesKeepsOneSeriesOnePenAndEveryMarkerSlot)
{
    const IdentityCurve curve;
    plot->PlotSeries(curve.x.data(), curve.y.data(), 128, PLOT_REFRESH, *wxRED, 2, wxPENSTYLE_SOLID);
    plot->PlotSeries(curve.x.data(), curve.y.data(), 128, PLOT_REFRESH | PLOT_APPEND, *wxBLUE, 2,
                     wxPENSTYLE_SOLID);
    plot->PlotSeries(curve.x.data(), curve.y.data(), 128, PLOT_REFRESH | PLOT_APPEND, *wxGREEN, 2,
                     wxPENSTYLE_SOLID);
    ASSERT_EQ(plot->GetSeriesCount(), 3);
    EXPECT_EQ(plot->GetPenCount(), 3);
    plot->SetMarker(20, 0, 0);
    plot->SetMarker(40, 0, 2);

    plot->PlotSeries(curve.x.data(), curve.y.data(), 128, PLOT_REFRESH, *wxRED, 2, wxPENSTYLE_SOLID);
    EXPECT_EQ(plot->GetSeriesCount(), 1);
    EXPECT_EQ(plot->GetPenCount(), 1);
    EXPECT_EQ(plot->GetMarkerSlots(), 3);
    EXPECT_TRUE(plot->IsMarkerShown(0));  // series 0's marker as it was
    EXPECT_EQ(plot->GetMarkerPosition(0).x, 20.0 / 127);
    plot->SetMarker(0, 0, 2);  // series 2 is gone: ignored
    EXPECT_EQ(plot->GetMarkerPosition(2).x, 40.0 / 127);

    // The slot outlives its series and applies again to a later series 2.
    plot->PlotSeries(curve.x.data(), curve.y.data(), 128, PLOT_REFRESH | PLOT_APPEND, *wxBLUE, 2,
                     wxPENSTYLE_SOLID);
    plot->PlotSeries(curve.x.data(), curve.y.data(), 128, PLOT_REFRESH | PLOT_APPEND, *wxGREEN, 2,
                     wxPENSTYLE_SOLID);
    EXPECT_TRUE(plot->IsMarkerShown(2));
    EXPECT_EQ(plot->GetMarkerSlots(), 3);
}

TEST_F(XYPlotMarker, InvalidRangesChangeNothing)
{
    PlotIdentity();
    const wxRect r = plot->GetPlotRect();
    const auto rightEdge = [&] {
        float x = 0, y = 0;
        plot->FromPixel(wxPoint(r.x + r.width, r.y), x, y);
        return x;
    };
    ASSERT_EQ(rightEdge(), 1.0f);
    plot->SetXRange(1, 1);
    plot->SetXRange(1, 0);
    plot->SetXRange(std::nanf(""), 2);
    EXPECT_EQ(rightEdge(), 1.0f);
    plot->SetXRange(0, 2);
    EXPECT_EQ(rightEdge(), 2.0f);

    // On a logarithmic axis a range must stay above 0.
    plot->PlotSeries(nullptr, nullptr, 0, PLOT_X_LOG, *wxRED, 2, wxPENSTYLE_SOLID);
    plot->SetXRange(1, 10);
    plot->SetXRange(0, 10);
    plot->SetXRange(-1, 10);
    EXPECT_NEAR(rightEdge(), 10.0f, 1e-5);
}

}  // namespace
