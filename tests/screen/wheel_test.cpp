// The mouse wheel over the sensor column (ctest runs this file at 800x600, where the column
// scrolls, and at 1600x1200, where it shows whole): while the column can scroll, a notch over
// a slider that does not have the keyboard focus scrolls the column and changes nothing, so
// nothing is uploaded; over the focused slider it changes the value, as it always did; and
// where the column fits, the wheel works on the sliders as before.
#include <wx/scrolwin.h>

#include "harness/frame_probe.h"
#include "harness/gui_harness.h"
#include "screen/real_input.h"
#include "virtual_pedal.h"

using namespace midi_pedal;

namespace {

class WheelTest : public MainFrameTest, protected RealInput {
protected:
    void SetUpUnit() override { virtual_pedal::AddUnit(); }

    void SetUp() override
    {
        MainFrameTest::SetUp();
        MainFrameProbe probe(frame);
        ASSERT_TRUE(RunEventLoopUntil([&] { return probe.Supervisor().Connected(); }, EVENT_DEADLINE_MS));
        probe.WaitForUnit();
        column = dynamic_cast<wxScrolledWindow*>(probe.Notebook()->GetParent());
        ASSERT_NE(column, nullptr);
        TakeKeyboard(frame);
    }

    bool ColumnScrolls() const
    {
        int width = 0, height = 0;
        column->GetVirtualSize(&width, &height);
        return height > column->GetClientSize().y;
    }

    int ColumnTop() const { return column->GetViewStart().y; }

    wxScrolledWindow* column = nullptr;
};

TEST_F(WheelTest, OverTheFocusedSliderTheWheelChangesItsValueAndItIsUploaded)
{
    MainFrameProbe probe(frame);
    wxSlider* slider = probe.Slider(0);
    probe.DragSlider(0, 100);  // room both ways
    probe.UploadTimer().Stop();
    Focus(slider);
    const int top = ColumnTop();
    Wheel(slider, false);
    ASSERT_TRUE(RunEventLoopUntil([&] { return slider->GetValue() != 100; }, EVENT_DEADLINE_MS))
        << "the wheel did not move the focused slider";
    EXPECT_TRUE(probe.UploadTimer().IsRunning()) << "the change was not scheduled for upload";
    EXPECT_EQ(ColumnTop(), top);
}

TEST_F(WheelTest, OverAnUnfocusedSliderTheWheelScrollsAScrollingColumnAndUploadsNothing)
{
    MainFrameProbe probe(frame);
    Focus(probe.Slider(0));
    wxSlider* slider = probe.Slider(1);
    probe.DragSlider(1, 100);
    probe.UploadSettings();
    probe.UploadTimer().Stop();
    const virtual_pedal::UnitConfig uploaded = virtual_pedal::CurrentConfig(0);
    const int top = ColumnTop();
    const bool scrolls = ColumnScrolls();

    Wheel(slider, false);
    if (scrolls) {
        ASSERT_TRUE(RunEventLoopUntil([&] { return ColumnTop() > top; }, EVENT_DEADLINE_MS))
            << "the column did not scroll";
        EXPECT_EQ(slider->GetValue(), 100);
        EXPECT_EQ(probe.Sensor().parameters[1], 100);
        EXPECT_FALSE(probe.UploadTimer().IsRunning()) << "an upload was scheduled";
        probe.WaitForUnit();
        EXPECT_EQ(virtual_pedal::CurrentConfig(0), uploaded) << "the unit was sent something";
        // And back up: the wheel the other way scrolls the column back, still changing nothing.
        Wheel(probe.Slider(2), true);
        ASSERT_TRUE(RunEventLoopUntil([&] { return ColumnTop() < top + 1; }, EVENT_DEADLINE_MS));
        EXPECT_EQ(probe.Slider(2)->GetValue(), probe.Sensor().parameters[2]);
        EXPECT_FALSE(probe.UploadTimer().IsRunning());
    } else {
        // The column shows whole: the slider takes the wheel, as it always did.
        ASSERT_TRUE(RunEventLoopUntil([&] { return slider->GetValue() != 100; }, EVENT_DEADLINE_MS))
            << "the wheel no longer moves a slider where the column fits";
        EXPECT_TRUE(probe.UploadTimer().IsRunning());
        EXPECT_EQ(ColumnTop(), top);
    }
}

}  // namespace
