// View > Show values on the real window: off by default and then the plot is painted as it
// always was; on, the axes carry 0..127 labels and the live marker a readout of its input and
// output; the choice is remembered for the next window.
#include <wx/app.h>
#include <wx/menu.h>

#include "harness/frame_probe.h"
#include "harness/gui_harness.h"
#include "ui/control_help.h"

namespace {

using ShowValuesTest = MainFrameTest;

constexpr uint32_t READING = 87;

bool ShowValuesChecked(MidiMainFrame* frame)
{
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    return frame->GetMenuBar()->FindItem(ID_SHOW_VALUES)->IsChecked();
}

// The plot as painted with the marker just placed for READING.
wxImage PlotWithMarker(MidiMainFrame* frame)
{
    frame->TrackReading(0, READING);
    RunEventLoopFor(50);
    return PaintedPixels(MainFrameProbe(frame).Plot());
}

bool SamePixels(const wxImage& a, const wxImage& b)
{
    return a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + 3 * a.GetWidth() * a.GetHeight(), b.GetData());
}

TEST_F(ShowValuesTest, LabelsAndReadoutComeAndGoAndOffPaintsAsBefore)
{
    MainFrameProbe probe(frame);
    ASSERT_FALSE(ShowValuesChecked(frame));
    const wxImage before = PlotWithMarker(frame);
    ASSERT_TRUE(probe.Plot()->IsMarkerShown(0));
    EXPECT_EQ(probe.Plot()->GetMarkerText(0), wxString());

    probe.Command(wxEVT_MENU, ID_SHOW_VALUES);
    EXPECT_TRUE(ShowValuesChecked(frame));
    const wxImage on = PlotWithMarker(frame);
    EXPECT_FALSE(SamePixels(on, before));
    // The default curve is the diagonal: the input of output 87 is 87.
    EXPECT_EQ(probe.Plot()->GetMarkerText(0), MarkerReadout(87, 87));
    EXPECT_EQ(probe.Plot()->GetMarkerText(0).utf8_string(), "in 87 \u2192 out 87");
    EXPECT_TRUE(probe.Config().ReadBool(SHOW_VALUES_KEY, false));

    probe.Command(wxEVT_MENU, ID_SHOW_VALUES);
    EXPECT_FALSE(ShowValuesChecked(frame));
    EXPECT_TRUE(SamePixels(PlotWithMarker(frame), before));
    EXPECT_EQ(probe.Plot()->GetMarkerText(0), wxString());
    EXPECT_FALSE(probe.Config().ReadBool(SHOW_VALUES_KEY, true));
}

TEST_F(ShowValuesTest, RememberedForTheNextWindow)
{
    MainFrameProbe(frame).Command(wxEVT_MENU, ID_SHOW_VALUES);
    const wxImage labelled = PlotWithMarker(frame);
    DestroyFrame();
    SetUp();
    EXPECT_TRUE(ShowValuesChecked(frame));
    EXPECT_TRUE(SamePixels(PlotWithMarker(frame), labelled));
    MainFrameProbe(frame).Command(wxEVT_MENU, ID_SHOW_VALUES);  // back to the default for later tests
}

}  // namespace
