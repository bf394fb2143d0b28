// View > Show values on the real window: off by default and then the plot is painted as it
// always was; on, the axes carry 0..127 labels and the live marker a readout of its input and
// output; the choice is remembered for the next window.
#include <algorithm>
#include <functional>
#include <string>

#include <wx/app.h>
#include <wx/menu.h>

#include "gui/xyplot_test_frame.h"
#include "harness/frame_probe.h"
#include "harness/gui_harness.h"
#include "ui/sensor_page/control_help.h"
#include "ui/settings/settings.h"

using namespace midi_pedal;

namespace {

using ShowValuesTest = MainFrameTest;

constexpr uint32_t READING = 87;

bool ShowValuesChecked(MidiMainFrame* frame)
{
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    return frame->GetMenuBar()->FindItem(ID_SHOW_VALUES)->IsChecked();
}

bool SamePixels(const wxImage& a, const wxImage& b)
{
    return a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + 3 * a.GetWidth() * a.GetHeight(), b.GetData());
}

// The plot as painted with the marker placed for READING, once the screen has caught up
// (a repaint comes from the event loop, sooner or later on a busy machine): the first paint
// for which `wanted` holds, or the last one seen.
wxImage PlotWithMarker(MidiMainFrame* frame, const std::function<bool(const wxImage&)>& wanted)
{
    wxImage painted;
    RunEventLoopUntil(
        [&] {
            MainFrameProbe(frame).TrackReading(0, READING);
            painted = PaintedPixels(MainFrameProbe(frame).Plot());
            return wanted(painted);
        },
        EVENT_DEADLINE_MS);
    return painted;
}

wxImage CacheOf(MidiMainFrame* frame)
{
    return MainFrameProbe(frame).Plot()->GetCache().ConvertToImage();
}

// Waits until the plot on screen shows what it rendered (no marker shown): the window is then
// on the screen at its size and painted, which comes from the event loop. False if it never is.
bool PaintedAsRendered(MidiMainFrame* frame)
{
    XYPlot* plot = MainFrameProbe(frame).Plot();
    return RunEventLoopUntil(
        [&] { return xyplot_test::ScreenMatchesCache(PaintedPixels(plot), CacheOf(frame), wxRect()); },
        EVENT_DEADLINE_MS);
}

TEST_F(ShowValuesTest, LabelsAndReadoutComeAndGoAndOffPaintsAsBefore)
{
    MainFrameProbe probe(frame);
    ASSERT_FALSE(ShowValuesChecked(frame));
    ASSERT_TRUE(PaintedAsRendered(frame)) << "the window's first paint never reached the screen";
    const wxImage renderedBefore = CacheOf(frame);
    const wxImage before = PlotWithMarker(frame, [](const wxImage&) { return true; });
    ASSERT_TRUE(probe.Plot()->IsMarkerShown(0));
    EXPECT_EQ(probe.Plot()->GetMarkerText(0), wxString());

    probe.Command(wxEVT_MENU, ID_SHOW_VALUES);
    EXPECT_TRUE(ShowValuesChecked(frame));
    EXPECT_FALSE(SamePixels(CacheOf(frame), renderedBefore));  // the tick labels
    const wxImage on = PlotWithMarker(frame, [&](const wxImage& now) { return !SamePixels(now, before); });
    EXPECT_FALSE(SamePixels(on, before));
    // The default curve is the diagonal: the input of output 87 is 87.
    EXPECT_EQ(probe.Plot()->GetMarkerText(0), MarkerReadout(87, 87));
    EXPECT_EQ(probe.Plot()->GetMarkerText(0).utf8_string(), "in 87 \u2192 out 87");
    EXPECT_TRUE(probe.Config().ReadBool(SHOW_VALUES_KEY, false));

    probe.Command(wxEVT_MENU, ID_SHOW_VALUES);
    EXPECT_FALSE(ShowValuesChecked(frame));
    EXPECT_TRUE(SamePixels(CacheOf(frame), renderedBefore));
    EXPECT_TRUE(SamePixels(PlotWithMarker(frame, [&](const wxImage& now) { return SamePixels(now, before); }), before));
    EXPECT_EQ(probe.Plot()->GetMarkerText(0), wxString());
    EXPECT_FALSE(probe.Config().ReadBool(SHOW_VALUES_KEY, true));
}

TEST_F(ShowValuesTest, RememberedForTheNextWindow)
{
    MainFrameProbe(frame).Command(wxEVT_MENU, ID_SHOW_VALUES);
    ASSERT_TRUE(PaintedAsRendered(frame));
    const wxImage labelled = CacheOf(frame);
    DestroyFrame();
    SetUp();
    EXPECT_TRUE(ShowValuesChecked(frame));
    ASSERT_TRUE(PaintedAsRendered(frame)) << "the next window never showed at its size";
    EXPECT_TRUE(SamePixels(CacheOf(frame), labelled));
    EXPECT_EQ(MainFrameProbe(frame).Plot()->GetMarkerText(0), wxString());
    MainFrameProbe(frame).TrackReading(0, READING);
    EXPECT_EQ(MainFrameProbe(frame).Plot()->GetMarkerText(0), MarkerReadout(87, 87));
    MainFrameProbe(frame).Command(wxEVT_MENU, ID_SHOW_VALUES);  // back to the default for later tests
}

// The unit reports what it sends; on a flat end of the curve that output comes from any
// pedal position there, so the readout says where the pedal is instead of an input nobody
// measured. Inside the curve it names the input as always.
TEST_F(ShowValuesTest, TheReadoutAtAFlatEndNamesTheEndAndNeverAnInventedInput)
{
    MainFrameProbe probe(frame);
    probe.Command(wxEVT_MENU, ID_SHOW_VALUES);
    // A steep curve: the output rises from 0 to 127 between inputs 60 and 67.
    probe.DragSlider(PARAM_SENSOR_MIN, 120);
    probe.DragSlider(PARAM_SENSOR_MAX, 134);
    struct Case {
        uint32_t reading;
        std::string readout;
    };
    for (const Case& c : {Case{0, "out 0, pedal below Sensor Min"}, Case{127, "out 127, pedal beyond Sensor Max"},
                          Case{200, "out 127, pedal beyond Sensor Max"}}) {
        probe.TrackReading(0, c.reading);
        EXPECT_EQ(probe.Plot()->GetMarkerText(0).utf8_string(), c.readout) << "reading " << c.reading;
    }
    probe.TrackReading(0, 64);
    const std::string inside = probe.Plot()->GetMarkerText(0).utf8_string();
    EXPECT_EQ(inside.rfind("in 6", 0), 0u) << inside;
    EXPECT_NE(inside.find("out 64"), std::string::npos) << inside;
    probe.Command(wxEVT_MENU, ID_SHOW_VALUES);  // back to the default for later tests
}

}  // namespace
