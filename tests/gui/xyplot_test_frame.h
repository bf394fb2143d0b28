#pragma once
// Test frames holding one XYPlot set up like the main window's, with helpers to size
// its plot rectangle exactly and to read pixels from the cache or the painted window.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/gdicmn.h>
#include <wx/utils.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>

#include "harness/gui_harness.h"
#include "plot/xyplot.h"

using namespace midi_pedal;

namespace xyplot_test {

inline bool IsBlack(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) < 80 && image.GetGreen(x, y) < 80 && image.GetBlue(x, y) < 80;
}

inline bool IsWhite(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) > 240 && image.GetGreen(x, y) > 240 && image.GetBlue(x, y) > 240;
}

inline bool IsRed(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) > 180 && image.GetGreen(x, y) < 110 && image.GetBlue(x, y) < 110;
}

inline bool IsBlue(const wxImage& image, int x, int y)
{
    return image.GetBlue(x, y) > 180 && image.GetRed(x, y) < 110 && image.GetGreen(x, y) < 110;
}

// True when `screen` shows exactly `cache` everywhere outside `except`.
inline ::testing::AssertionResult ScreenMatchesCache(const wxImage& screen, const wxImage& cache, const wxRect& except)
{
    if (screen.GetSize() != cache.GetSize())
        return ::testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < cache.GetHeight(); ++y)
        for (int x = 0; x < cache.GetWidth(); ++x)
            if (!except.Contains(x, y) &&
                (screen.GetRed(x, y) != cache.GetRed(x, y) || screen.GetGreen(x, y) != cache.GetGreen(x, y) ||
                 screen.GetBlue(x, y) != cache.GetBlue(x, y)))
                return ::testing::AssertionFailure() << "differs at " << x << "," << y;
    return ::testing::AssertionSuccess();
}

// The main window's curve for the default parameters: y = x at i/127.
struct IdentityCurve {
    std::array<float, 128> x{};
    std::array<float, 128> y{};
    IdentityCurve()
    {
        for (int i = 0; i < 128; ++i)
            x[i] = y[i] = static_cast<float>(i) / 127.0f;
    }
};

// Holds the bottom right corner of this X display for one test: an exclusive lock on
// a file named after the display, released on destruction. The suite runs GUI tests
// in parallel on one display without a window manager; two plot tests there would
// stack their frames on each other and read back each other's pixels and pointer.
class CornerLock {
public:
    CornerLock()
    {
        std::string display = wxGetenv("DISPLAY") ? std::string(wxGetenv("DISPLAY")) : std::string("none");
        std::replace(display.begin(), display.end(), '/', '_');
        const std::string path = "/tmp/brk-xyplot-corner-" + display + ".lock";
        fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0)
            flock(fd, LOCK_EX);
    }
    ~CornerLock()
    {
        if (fd >= 0)
            close(fd);  // releases the lock
    }
    CornerLock(const CornerLock&) = delete;
    CornerLock& operator=(const CornerLock&) = delete;

private:
    int fd = -1;
};

// A frame with a panel (no sizer, so the plot keeps the size a test gives it) and a
// plot named "Sensitivity", ranges 0..1 and steps 0.1 like the main window's.
//
// This fixture is for tests that read only the plot's cache: the plot renders into it
// synchronously, whether or not the frame is on screen, so the frame is never shown
// and nothing waits for the display.
class PlotCacheTest : public ::testing::Test {
protected:
    void SetUp() override { BuildFrame(wxDefaultPosition); }

    void TearDown() override
    {
        frame->Destroy();
        wxTheApp->ProcessIdle();  // deletes the frame now
    }

    void BuildFrame(const wxPoint& origin)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "XYPlot test", origin, wxSize(800, 700));
        panel = new wxPanel(frame);
        plot = CreatePlot("Sensitivity");
    }

    XYPlot* CreatePlot(const wxString& name)
    {
        auto* created = new XYPlot(panel, wxID_ANY, wxPoint(10, 10), wxDefaultSize, 0, name);
        created->SetSize(created->GetMinSize());
        created->SetXRange(0, 1);
        created->SetYRange(0, 1);
        created->SetTickSteps(0.1f, 0.1f);
        return created;
    }

    // Resizes the plot so that its plot rectangle is width x height pixels; the size
    // handler renders at once.
    void SetPlotRectangle(int width, int height)
    {
        const wxRect rect = plot->GetPlotRect();
        plot->SetMinSize(wxDefaultSize);
        plot->SetSize(2 * rect.x + width, 2 * rect.y + height);
        // A frame on screen hands the new size to the plot from the event loop.
        RunEventLoopUntil([&] { return plot->GetPlotRect().GetSize() == wxSize(width, height); }, EVENT_DEADLINE_MS);
        ASSERT_EQ(plot->GetPlotRect().width, width);
        ASSERT_EQ(plot->GetPlotRect().height, height);
    }

    void PlotIdentity(int flags = PLOT_REFRESH)
    {
        const IdentityCurve curve;
        plot->PlotSeries(curve.x.data(), curve.y.data(), 128, flags, wxColour(255, 0, 0), 2, wxPENSTYLE_SOLID);
    }

    wxImage Cache() const { return plot->GetCache().ConvertToImage(); }

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    XYPlot* plot = nullptr;
};

// The same frame on screen, for tests that read the painted window or move the pointer.
//
// Other tests' windows open at the top left of the display. The frame sits so that
// its plot (at 10,10 in the frame, up to about 480 x 470) lies in the bottom right
// corner instead, which it holds alone for the test (CornerLock), so that reading the
// window back from the screen and moving the pointer over it see this plot only.
class PlotFrameTest : public PlotCacheTest {
protected:
    void SetUp() override
    {
        corner = std::make_unique<CornerLock>();
        const wxSize display = wxGetDisplaySize();
        BuildFrame(wxPoint(std::max(0, display.x - 500), std::max(0, display.y - 490)));
        frame->Show();
        ASSERT_TRUE(ScreenShowsCache()) << "the plot never reached the screen";
    }

    void TearDown() override
    {
        frame->Destroy();
        wxTheApp->ProcessIdle();  // deletes the frame now
        SyncWithDisplay();        // and it is gone from the corner before another test takes it
        corner.reset();
    }

    // Waits until the screen shows what the plot rendered, everywhere outside `except` (where
    // a marker may lie over it): the window's paint comes from the event loop, late on a busy
    // machine. False if it never does.
    bool ScreenShowsCache(const wxRect& except = wxRect()) const
    {
        return RunEventLoopUntil([&] { return ScreenMatchesCache(Screen(), Cache(), except); }, EVENT_DEADLINE_MS);
    }

    // What the window shows now, read back from its client area.
    wxImage Screen() const { return PaintedPixels(plot); }

    std::unique_ptr<CornerLock> corner;
};

}  // namespace xyplot_test
