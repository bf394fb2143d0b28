// The plot's mouse tracking: XYPlotTrackEvent from real and synthetic mouse movement.
#include <functional>
#include <memory>
#include <vector>

#include <wx/uiaction.h>

#include "gui/xyplot_test_frame.h"

using namespace midi_pedal;

namespace {

using namespace xyplot_test;

using XYPlotTracking = PlotFrameTest;

// Collects the track events that reach a window (they travel up from the plot).
class TrackLog {
public:
    // The handler is bound to this object's own address, so the window given here has to outlive
    // the log: the destructor calls back into it to unbind.
    explicit TrackLog(wxWindow* window) : window(window) { window->Bind(EVT_XYPLOT_TRACK, &TrackLog::OnTrack, this); }
    ~TrackLog() { window->Unbind(EVT_XYPLOT_TRACK, &TrackLog::OnTrack, this); }
    // A copy would share the window pointer without having a binding of its own, so copying is
    // ruled out.
    TrackLog(const TrackLog&) = delete;
    TrackLog& operator=(const TrackLog&) = delete;

    // Owns the clones in order of arrival. Clearing it destroys them, so raw pointers taken from
    // it dangle afterwards.
    std::vector<std::unique_ptr<XYPlotTrackEvent>> events;

private:
    // The event is only on loan during dispatch, hence the clone. Without a call to Skip, the
    // event goes no further than this window.
    void OnTrack(XYPlotTrackEvent& event) { events.emplace_back(static_cast<XYPlotTrackEvent*>(event.Clone())); }
    wxWindow* window;
};

// Hands the plot a motion event directly. ProcessEvent returns after the handlers have run, so
// callers can read the log at once, without an event loop.
void MoveMouse(XYPlot* plot, wxPoint position)
{
    wxMouseEvent motion(wxEVT_MOTION);
    motion.SetPosition(position);
    motion.SetEventObject(plot);
    plot->GetEventHandler()->ProcessEvent(motion);
}

TEST_F(XYPlotTracking, ReportsTheSegmentUnderTheMouseForEverySeries)
{
    SetPlotRectangle(400, 400);
    PlotIdentity();
    // A second, sparser series: x = 0, 0.5, 1.
    const float x[] = {0, 0.5f, 1};
    const float y[] = {1, 0, 1};
    // PLOT_APPEND keeps the identity curve as series 0, and its 128 samples come first in the
    // store. This series then occupies indices 128 to 130.
    plot->PlotSeries(x, y, 3, PLOT_APPEND, *wxBLUE, 1, wxPENSTYLE_SOLID);
    TrackLog log(frame);

    const wxRect r = plot->GetPlotRect();
    MoveMouse(plot, wxPoint(r.x + 300, r.y + 100));  // x = 0.75
    ASSERT_EQ(log.events.size(), 1u);
    const XYPlotTrackEvent& event = *log.events[0];
    EXPECT_EQ(event.GetEventType(), EVT_XYPLOT_TRACK);
    EXPECT_EQ(event.GetId(), plot->GetId());
    EXPECT_EQ(event.GetEventObject(), plot);
    EXPECT_TRUE(event.inside);
    // Asserted rather than expected, because the lines below index into both arrays.
    ASSERT_EQ(event.segmentIndices.size(), 2u);
    ASSERT_EQ(event.segmentFractions.size(), 2u);
    // 0.75 * 127 = 95.25: sample 95, a quarter of the way to 96.
    EXPECT_EQ(event.segmentIndices[0], 95);
    EXPECT_NEAR(event.segmentFractions[0], 0.25, 1e-4);
    // Series 1 indices count in the concatenated store: 128 + 1, half way.
    EXPECT_EQ(event.segmentIndices[1], 129);
    // x = 0.75 lies between this series' points at 0.5 and 1, so the fraction is (0.75 - 0.5) /
    // 0.5 = 0.5.
    EXPECT_NEAR(event.segmentFractions[1], 0.5, 1e-6);
}

TEST_F(XYPlotTracking, TheBorderIsInsideAndBeyondItTheArraysAreEmpty)
{
    SetPlotRectangle(400, 400);
    PlotIdentity();
    TrackLog log(frame);
    const wxRect r = plot->GetPlotRect();
    // The right and bottom borders at x + width and y + height count as inside, although
    // wxRect::Contains would exclude them. One pixel further out is outside.
    const struct {
        wxPoint at;
        bool inside;
    } cases[] = {
        {{r.x, r.y}, true},
        {{r.x + r.width, r.y + r.height}, true},
        {{r.x - 1, r.y + 10}, false},
        {{r.x + r.width + 1, r.y + 10}, false},
        {{r.x + 10, r.y - 1}, false},
        {{r.x + 10, r.y + r.height + 1}, false},
    };
    for (const auto& c : cases) {
        // Starts each case from an empty log, so that the size check proves one event per move.
        log.events.clear();
        MoveMouse(plot, c.at);
        ASSERT_EQ(log.events.size(), 1u);
        EXPECT_EQ(log.events[0]->inside, c.inside) << c.at.x << "," << c.at.y;
        EXPECT_EQ(log.events[0]->segmentIndices.size(), c.inside ? 1u : 0u);
    }
    // At the right border x = 1: the last segment, all the way along it.
    log.events.clear();
    MoveMouse(plot, wxPoint(r.x + r.width, r.y));
    // Sample 127 starts no segment, so x = 1 is reported as index 126 with fraction 1, not as
    // index 127 with fraction 0.
    EXPECT_EQ(log.events[0]->segmentIndices[0], 126);
    EXPECT_NEAR(log.events[0]->segmentFractions[0], 1.0, 1e-4);
}

TEST_F(XYPlotTracking, SeriesWithoutASegment)
{
    PlotIdentity();
    const float one[] = {0.5f};
    plot->PlotSeries(one, one, 1, PLOT_APPEND, *wxBLUE, 1, wxPENSTYLE_SOLID);
    // A series of zero points still gets its entry in the event's arrays, which keeps array
    // positions equal to series numbers.
    plot->PlotSeries(one, one, 0, PLOT_APPEND, *wxBLUE, 1, wxPENSTYLE_SOLID);
    TrackLog log(plot);
    const wxRect r = plot->GetPlotRect();
    MoveMouse(plot, wxPoint(r.x + r.width / 2, r.y + r.height / 2));
    ASSERT_EQ(log.events.size(), 1u);
    ASSERT_EQ(log.events[0]->segmentIndices.size(), 3u);
    EXPECT_EQ(log.events[0]->segmentIndices[1], 128);  // its single point
    EXPECT_EQ(log.events[0]->segmentFractions[1], 0.0);
    EXPECT_EQ(log.events[0]->segmentIndices[2], -1);  // no point at all
    EXPECT_EQ(log.events[0]->segmentFractions[2], 0.0);
}

TEST_F(XYPlotTracking, RealPointerMovementAndLeavingTheWindow)
{
    SetPlotRectangle(400, 400);
    PlotIdentity();
    TrackLog log(frame);
    const wxRect r = plot->GetPlotRect();
    // The last event that satisfies `wanted`, once one has arrived.
    const auto await = [&](const std::function<bool(const XYPlotTrackEvent&)>& wanted) -> XYPlotTrackEvent* {
        // Points into log.events and stays null if nothing matches within the 2000 ms. The loop
        // below has no break, so a later match replaces an earlier one.
        XYPlotTrackEvent* found = nullptr;
        RunEventLoopUntil(
            [&] {
                for (auto& event : log.events)
                    if (wanted(*event))
                        found = event.get();
                return found != nullptr;
            },
            2000);
        return found;
    };

    wxUIActionSimulator sim;
    // The simulator takes screen coordinates and the real event arrives through the event loop, so
    // the result has to be awaited.
    sim.MouseMove(plot->ClientToScreen(wxPoint(r.x + 200, r.y + 200)));
    const XYPlotTrackEvent* over = await([](const XYPlotTrackEvent& e) { return e.inside; });
    ASSERT_NE(over, nullptr);
    ASSERT_EQ(over->segmentIndices.size(), 1u);
    // 0.5 * 127 = 63.5, hence index 63 and fraction 0.5.
    EXPECT_EQ(over->segmentIndices[0], 63);  // x = 0.5: between samples 63 and 64
    EXPECT_NEAR(over->segmentFractions[0], 0.5, 1e-4);

    // Drops earlier events so that only the coming move can satisfy the next wait. This also frees
    // the event behind `over`, which must not be used from here on.
    log.events.clear();
    sim.MouseMove(frame->ClientToScreen(wxPoint(frame->GetClientSize().x - 5, frame->GetClientSize().y - 5)));
    const XYPlotTrackEvent* left = await([](const XYPlotTrackEvent& e) { return !e.inside; });
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->segmentIndices.size(), 0u);
    EXPECT_EQ(left->segmentFractions.size(), 0u);
}

TEST(XYPlotTrackEvent, CopiesAndClonesItsData)
{
    XYPlotTrackEvent event(EVT_XYPLOT_TRACK, 7);
    event.segmentIndices.push_back(3);
    event.segmentFractions.push_back(0.25);
    event.inside = true;
    std::unique_ptr<wxEvent> clone(event.Clone());
    // The cast succeeds only if Clone built the derived type; a clone of a base class would lose
    // the arrays.
    auto* copy = dynamic_cast<XYPlotTrackEvent*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetId(), 7);
    EXPECT_EQ(copy->segmentIndices[0], 3);
    EXPECT_EQ(copy->segmentFractions[0], 0.25);
    EXPECT_TRUE(copy->inside);

    // The run-time class factory builds a null-typed event with id 0.
    std::unique_ptr<wxObject> made(wxCreateDynamicObject("XYPlotTrackEvent"));
    auto* fresh = dynamic_cast<XYPlotTrackEvent*>(made.get());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetEventType(), wxEVT_NULL);
    EXPECT_EQ(fresh->GetId(), 0);
    EXPECT_FALSE(fresh->inside);
    EXPECT_TRUE(wxClassInfo::FindClass("XYPlot") != nullptr);
    EXPECT_TRUE(wxClassInfo::FindClass("XYPlot")->IsKindOf(wxCLASSINFO(wxWindow)));
    EXPECT_EQ(wxCreateDynamicObject("XYPlot"), nullptr);  // no factory: the constructor is the only way in
}

}  // namespace
