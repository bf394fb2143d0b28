// The curve plot inside the main window: its size and grid at the opening size, and what
// the window shows after an edit.
#include <vector>

#include "gui/xyplot_test_frame.h"
#include "harness/frame_probe.h"

using namespace midi_pedal;

namespace {

using namespace xyplot_test;

// Rows of column x, from a to b (inclusive), that pass `test`.
template <typename Test>
std::vector<int> RowsWhere(const wxImage& image, int x, int a, int b, Test test)
{
    std::vector<int> rows;
    for (int y = a; y <= b; ++y)
        if (test(image, x, y))
            rows.push_back(y);
    return rows;
}

std::vector<int> ColumnsWhere(const wxImage& image, int y, int a, int b)
{
    std::vector<int> columns;
    for (int x = a; x <= b; ++x)
        if (IsBlack(image, x, y))
            columns.push_back(x);
    return columns;
}

std::vector<int> Shifted(std::vector<int> offsets, int by)
{
    for (int& v : offsets)
        v += by;
    return offsets;
}

using MainWindowPlot = MainFrameTest;

TEST_F(MainWindowPlot, OpensWithAFourHundredPixelWideRectangleAndAnElevenByElevenGrid)
{
    // The plot's minimum size gives the width; the column of controls beside it may
    // make it taller.
    XYPlot* plot = MainFrameProbe(frame).Plot();
    const wxRect r = plot->GetPlotRect();
    EXPECT_EQ(r.width, 400);
    EXPECT_GE(r.height, 400);

    // A line every 0.1 each way, those at 0 and 1 on the border: along a row and down a
    // column between the first two lines, clear of the default straight curve.
    const wxImage image = plot->GetCache().ConvertToImage();
    EXPECT_EQ(ColumnsWhere(image, r.y + 20, r.x, r.x + r.width),
              Shifted({0, 40, 80, 120, 160, 200, 240, 280, 320, 360, 400}, r.x));
    const std::vector<int> rows = RowsWhere(image, r.x + 20, r.y, r.y + r.height, IsBlack);
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows.front(), r.y);
    EXPECT_EQ(rows.back(), r.y + r.height);
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_NEAR(rows[i] - rows[i - 1], r.height / 10.0, 1) << "line " << i;
}

// The window with its plot in the display's bottom right corner, which it holds alone
// for the test (see CornerLock), so that the painted plot can be read back.
class MainWindowPlotOnScreen : public MainFrameTest {
protected:
    void SetUp() override
    {
        corner = std::make_unique<CornerLock>();
        MainFrameTest::SetUp();
        plot = MainFrameProbe(frame).Plot();
        // The plot on screen and to the right of the other tests' windows at the top left.
        const wxSize display = wxGetDisplaySize();
        const wxSize size = plot->GetSize();
        const wxPoint target(display.x - size.x - 10, display.y - size.y - 10);
        frame->Move(frame->GetPosition() + (target - plot->GetScreenPosition()));
        // At its place on the X server, and painted there.
        ASSERT_TRUE(RunEventLoopUntil(
            [&] {
                return plot->GetScreenPosition() == target &&
                    ScreenMatchesCache(PaintedPixels(plot), plot->GetCache().ConvertToImage(), wxRect());
            },
            EVENT_DEADLINE_MS))
            << "the plot never showed at " << target.x << "," << target.y;
    }

    void TearDown() override
    {
        MainFrameTest::TearDown();
        SyncWithDisplay();  // the window gone from the corner before another test takes it
        corner.reset();
    }

    std::unique_ptr<CornerLock> corner;
    XYPlot* plot = nullptr;
};

TEST_F(MainWindowPlotOnScreen, ASliderMoveWithoutAUnitShowsTheNewCurve)
{
    const wxRect r = plot->GetPlotRect();
    const wxImage before = plot->GetCache().ConvertToImage();

    MainFrameProbe(frame).DragSlider(PARAM_BENDING, 200);
    plot->Update();  // paints now whatever the edit invalidated
    const wxImage cache = plot->GetCache().ConvertToImage();
    const wxImage screen = PaintedPixels(plot);

    // The cache holds a bent curve, and the window shows exactly that: in every column
    // one unbroken red stroke, where the cache has it, and nothing left of the old one.
    int bentColumns = 0;
    for (int x = r.x + 2; x <= r.x + r.width - 2; ++x) {
        const std::vector<int> painted = RowsWhere(screen, x, r.y, r.y + r.height, IsRed);
        const std::vector<int> rendered = RowsWhere(cache, x, r.y, r.y + r.height, IsRed);
        ASSERT_EQ(painted, rendered) << "column " << x;
        ASSERT_FALSE(painted.empty()) << "column " << x;
        ASSERT_EQ(painted.back() - painted.front() + 1, static_cast<int>(painted.size())) << "column " << x;
        bentColumns += rendered != RowsWhere(before, x, r.y, r.y + r.height, IsRed);
    }
    EXPECT_GT(bentColumns, r.width / 2);
    EXPECT_TRUE(ScreenMatchesCache(screen, cache, wxRect()));
}

}  // namespace
