// The window on the screen it is given (ctest runs this file at 800x480, 800x600, 1024x600
// and 1600x1200, on a bare X server and under window managers): on a screen too small for it,
// it fits the work area and its column scrolls, so every control stays reachable and shows
// when focused; on one that fits, nothing changes. Under a window manager its frame lies in
// the work area from the moment it shows.
#include <csignal>
#include <cstdlib>
#include <string>

#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include "harness/frame_probe.h"
#include "harness/gui_harness.h"
#include "screen/focus_watch.h"
#include "screen/real_input.h"
#include "screen/x_geometry.h"

using namespace midi_pedal;

namespace {

class ScreenTest : public MainFrameTest, protected RealInput {};

// Whether the test runs under a window manager on X (with_desktop.sh says which).
bool UnderXWindowManager()
{
    const char* manager = std::getenv("BRK_WINDOW_MANAGER");
    return manager && std::string(manager) != "wayland";
}

// Waits until the window has settled on the X server: shown, framed by the window manager if
// one runs, and at the size the toolkit believes it has (which it learns from the server's
// answer to its own request and from the manager's frame). False if it never does.
bool Settled(wxTopLevelWindow* frame)
{
    const bool settled = RunEventLoopUntil(
        [&] {
            const wxRect onServer = XFrameRect(frame);
            return !onServer.IsEmpty() && (!UnderXWindowManager() || XFrameExtentsKnown(frame)) &&
                onServer.GetSize() == frame->GetSize();
        },
        EVENT_DEADLINE_MS);
    HandleWhatInputLeft();
    return settled;
}

wxRect WorkArea(wxWindow* window)
{
    const int display = wxDisplay::GetFromWindow(window);
    return wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
}

// The minimum size the window's layout asks for with everything shown unscrolled and the
// plot at its own minimum.
wxSize UnscrolledMinimum(MidiMainFrame* frame)
{
    MainFrameProbe probe(frame);
    auto* column = dynamic_cast<wxScrolledWindow*>(probe.Notebook()->GetParent());
    wxWindow* panel = probe.MainPanel();
    wxWindow* plot = probe.Plot();
    const wxSize columnMin = column->GetMinSize(), panelMin = panel->GetMinSize(), plotMin = plot->GetMinSize();
    column->SetMinSize(column->GetSizer()->CalcMin());
    plot->SetMinSize(XYPlot(frame, wxID_ANY).GetMinSize());
    panel->SetMinSize(panel->GetSizer()->CalcMin());
    const wxSize needed = frame->ClientToWindowSize(frame->GetSizer()->CalcMin());
    column->SetMinSize(columnMin);
    panel->SetMinSize(panelMin);
    plot->SetMinSize(plotMin);
    return needed;
}

std::string Text(const wxRect& r);

// The program's window as a user starts it: the first window of a fresh process, which no
// window of this test process can stand in for (the toolkit learns the frame's size from the
// first window it shows, and treats later ones differently). Its frame lies in the work area
// once it has its size, on the first start and on the next one: a window mapped at one size
// and grown once the manager had placed it (openbox puts a window mapped tiny with its corner
// at the screen's centre) would lie partly off-screen.
TEST(ProgramWindow, ItsFrameLiesInTheWorkAreaOnEveryStart)
{
    const wxRect area = XWorkArea();
    for (const char* start : {"first start", "next start"}) {
        SCOPED_TRACE(start);
        ChildProgram program(BRK_EXECUTABLE, {}, VirtualUnitEnvironment());
        ProcessWindow shown;
        // Its size: more than the few pixels a window is mapped at before it is laid out.
        ASSERT_TRUE(RunEventLoopUntil([&] { return (shown = XProcessWindow(program.Pid())).window.x > 100; },
                                      EVENT_DEADLINE_MS))
            << "the window never showed at its size: " << program.Stderr();
        EXPECT_TRUE(area.Contains(shown.frame)) << "frame " << Text(shown.frame) << ", work area " << Text(area);
        // And it stays there once the window has settled: the manager has framed it, and the
        // program has handled all the server and the manager told it, twice over.
        ASSERT_TRUE(RunEventLoopUntil([&] { return !UnderXWindowManager() || XProcessWindow(program.Pid()).framed; },
                                      EVENT_DEADLINE_MS))
            << "the window manager never framed the window";
        for (int round = 0; round < 2; ++round)
            ASSERT_TRUE(PingProcessWindow(program.Pid(), EVENT_DEADLINE_MS)) << "the program never answered";
        shown = XProcessWindow(program.Pid());
        EXPECT_TRUE(area.Contains(shown.frame)) << "settled frame " << Text(shown.frame) << ", work area "
                                                << Text(area);
        program.Kill(SIGTERM);
        ASSERT_TRUE(program.WaitForExit(EVENT_DEADLINE_MS));
    }
}

TEST_F(ScreenTest, TheWindowFitsTheWorkAreaAndThePlotKeepsWhatRoomIsLeft)
{
    MainFrameProbe probe(frame);
    EXPECT_TRUE(Settled(frame)) << "the window never settled";
    const wxRect area = WorkArea(frame);
    // As the X server has it: under a window manager the toolkit learns the frame's size
    // only after the window shows, and its own rectangle may leave the frame out.
    const wxRect window = XFrameRect(frame);
    EXPECT_TRUE(area.Contains(window)) << "window " << window.x << "," << window.y << " " << window.width << "x"
                                       << window.height << " in work area " << area.width << "x" << area.height;

    auto* column = dynamic_cast<wxScrolledWindow*>(probe.Notebook()->GetParent());
    ASSERT_NE(column, nullptr) << "the column is not a scrolled window";
    const wxSize needed = UnscrolledMinimum(frame);
    const bool fits = needed.x <= area.width && needed.y <= area.height;
    int virtualWidth = 0, virtualHeight = 0;
    column->GetVirtualSize(&virtualWidth, &virtualHeight);
    if (fits) {
        // As on any screen that holds it: its own minimum size, the column shown whole.
        EXPECT_EQ(frame->GetSize(), needed);
        EXPECT_EQ(frame->GetMinSize(), needed);
        EXPECT_LE(virtualHeight, column->GetClientSize().y);
    } else {
        EXPECT_GT(virtualHeight, column->GetClientSize().y) << "the column was squeezed, not scrolled";
        // The plot keeps its own minimum where the screen has room for it.
        const wxSize plotMin = XYPlot(frame, wxID_ANY).GetMinSize();
        if (needed.x <= area.width) {
            EXPECT_GE(probe.Plot()->GetSize().x, plotMin.x);
        }
        EXPECT_GT(probe.Plot()->GetSize().y, 0);
    }
}

// The column opens at its top: the sensor page's tab shows whole, on every screen, however
// the window gave out the focus when it was shown.
TEST_F(ScreenTest, TheColumnShowsItsTopAtStart)
{
    MainFrameProbe probe(frame);
    // The window shown and settled, and the focus given where the window gets the keyboard:
    // from a window manager, or without one from the pointer over it.
    EXPECT_TRUE(Settled(frame)) << "the window never settled";
    if (UnderXWindowManager() || XFrameRect(frame).Contains(wxGetMousePosition())) {
        EXPECT_TRUE(RunEventLoopUntil([&] { return wxWindow::FindFocus() != nullptr; }, EVENT_DEADLINE_MS))
            << "the window never gave out the focus";
        HandleWhatInputLeft();
    }
    auto* column = dynamic_cast<wxScrolledWindow*>(probe.Notebook()->GetParent());
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->GetViewStart().y, 0);
    // The notebook, its tabs on top, is the column's first item.
    const int columnTop = column->GetScreenRect().y;
    const int notebookTop = probe.Notebook()->GetScreenRect().y;
    EXPECT_EQ(notebookTop, columnTop) << "the page's tab starts " << columnTop - notebookTop
                                      << " pixels above the column's visible part";
}

// Where the next modal dialog shows up on the X server, once it is on the screen; `show`
// shows it. The dialog is then cancelled.
wxRect WhereTheDialogShows(const std::function<void()>& show)
{
    wxRect shown;
    OnNextModalDialog([&](wxDialog* dialog) {
        RunEventLoopUntil([&] { return !(shown = XWindowRect(dialog)).IsEmpty(); }, 3000);
        CloseModalDialog(dialog, wxID_CANCEL);
    });
    show();
    return shown;
}

std::string Text(const wxRect& r)
{
    return std::to_string(r.width) + "x" + std::to_string(r.height) + " at " + std::to_string(r.x) + "," +
        std::to_string(r.y);
}

// Save and Load open their file chooser on the screen, wholly: at GTK's own size where the
// work area holds it, within the work area where it does not.
TEST_F(ScreenTest, ThePresetChoosersLieWhollyOnTheScreen)
{
    const wxRect area = WorkArea(frame);
    // GTK's own size for a file chooser here, from one shown as the toolkit shows it.
    const wxRect own = WhereTheDialogShows([] {
        wxFileDialog plain(nullptr, "Load presets", wxEmptyString, wxEmptyString, "*.mxs", wxFD_OPEN);
        plain.ShowModal();
    });
    ASSERT_FALSE(own.IsEmpty()) << "the plain chooser never showed";
    const bool holds = own.width <= area.width && own.height <= area.height;
    for (const int id : {int(wxID_OPEN), int(wxID_SAVE)}) {
        SCOPED_TRACE(id == wxID_OPEN ? "Load presets" : "Save presets");
        const wxRect shown = WhereTheDialogShows([&] { MainFrameProbe(frame).Command(wxEVT_BUTTON, id); });
        ASSERT_FALSE(shown.IsEmpty()) << "the chooser never showed";
        EXPECT_TRUE(area.Contains(shown))
            << "chooser " << Text(shown) << ", work area " << Text(area) << ", GTK's own size " << Text(own);
        if (holds) {
            EXPECT_EQ(shown.GetSize(), own.GetSize());
        }
    }
}

// Tab from the first slider through every control of the column: each one gets the focus in
// turn and then lies wholly in the column's visible part, and on the screen.
TEST_F(ScreenTest, EveryControlIsReachedByTabAndShownWhenFocused)
{
    MainFrameProbe probe(frame);
    TakeKeyboard(frame);

    std::vector<wxWindow*> order;
    for (int k = 0; k < PARAMETER_COUNT; ++k)
        order.push_back(probe.Slider(k));
    order.push_back(frame->FindWindow(ID_RESET_SENSITIVITY));
    for (int id : {ID_MIDI_CHANNEL, ID_MIDI_MESSAGE, ID_MIDI_CC, ID_JACK_POLARITY})
        order.push_back(probe.List(id));
    for (int id : {int(ID_MAKE_PERMANENT), int(wxID_SAVE), int(wxID_OPEN)})
        order.push_back(frame->FindWindow(id));

    auto* column = dynamic_cast<wxScrolledWindow*>(probe.Notebook()->GetParent());
    ASSERT_NE(column, nullptr);
    const FocusWatch focus({order.begin() + PARAMETER_COUNT + 1, order.begin() + PARAMETER_COUNT + 5});
    ASSERT_NO_FATAL_FAILURE(Focus(order.front()));
    const wxRect screen = WorkArea(frame);
    for (size_t i = 0; i < order.size(); ++i) {
        wxWindow* control = order[i];
        SCOPED_TRACE(control->GetName().utf8_string() + " #" + std::to_string(i));
        if (i > 0)
            Press(WXK_TAB);
        ASSERT_EQ(focus.Focused(), control);
        const wxRect shown = column->GetScreenRect();
        const wxRect where = control->GetScreenRect();
        EXPECT_TRUE(shown.Contains(where)) << "control at y " << where.y << ".." << where.GetBottom()
                                           << ", column shows y " << shown.y << ".." << shown.GetBottom();
        EXPECT_TRUE(screen.Contains(where));
    }
}

}  // namespace
