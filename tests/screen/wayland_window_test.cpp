// The window as a native Wayland client (ctest runs this file under mutter as a headless
// Wayland compositor with one 1280x1024 monitor, GDK_BACKEND=wayland): it maps at its full
// size within the monitor, connects to the unit, uploads an edit, loads a preset a second
// start hands over, and shows "Always on Top", which a Wayland client cannot do, disabled
// with the reason.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <wx/app.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include "app/instance_handoff.h"
#include "harness/frame_probe.h"
#include "harness/gui_harness.h"
#include "ui/gtk/gtk_platform.h"
#include "core/util/lock_file.h"
#include "virtual_pedal.h"

using namespace midi_pedal;

namespace {

namespace fs = std::filesystem;

class WaylandWindowTest : public MainFrameTest {
protected:
    void SetUpUnit() override { virtual_pedal::AddUnit(); }

    void SetUp() override
    {
        ASSERT_TRUE(OnWayland()) << "the toolkit does not run on Wayland here (GDK_BACKEND, WAYLAND_DISPLAY)";
        MainFrameTest::SetUp();
        MainFrameProbe probe(frame);
        ASSERT_TRUE(RunEventLoopUntil([&] { return probe.Supervisor().Connected(); }, EVENT_DEADLINE_MS))
            << "the window did not connect to the unit";
        probe.WaitForUnit();
    }
};

TEST_F(WaylandWindowTest, TheWindowMapsAtItsFullSizeWithinTheMonitor)
{
    ASSERT_TRUE(
        RunEventLoopUntil([&] { return frame->IsShownOnScreen() && frame->GetClientSize().y > 0; }, EVENT_DEADLINE_MS));
    const wxSize needed = frame->ClientToWindowSize(frame->GetSizer()->GetMinSize());
    const wxRect monitor = wxDisplay(0u).GetGeometry();
    EXPECT_EQ(monitor.GetSize(), wxSize(1280, 1024));
    EXPECT_EQ(frame->GetSize(), needed) << "the window did not get its own size";
    EXPECT_LE(frame->GetSize().x, monitor.width);
    EXPECT_LE(frame->GetSize().y, monitor.height);
    EXPECT_FALSE(frame->IsMaximized()) << "a monitor that holds the window needs no maximizing";
}

TEST_F(WaylandWindowTest, AnEditIsUploadedToTheUnit)
{
    MainFrameProbe probe(frame);
    const virtual_pedal::UnitConfig before = virtual_pedal::CurrentConfig(0);
    probe.DragSlider(0, probe.Slider(0)->GetValue() == 77 ? 78 : 77);
    ASSERT_TRUE(RunEventLoopUntil([&] { return virtual_pedal::CurrentConfig(0) != before; }, EVENT_DEADLINE_MS))
        << "the edit never reached the unit";
}

TEST_F(WaylandWindowTest, AlwaysOnTopIsDisabledAndSaysWhy)
{
    MainFrameProbe probe(frame);
    EXPECT_FALSE(probe.MenuEnabled(ID_ALWAYS_ON_TOP));
    wxMenuItem* item = frame->GetMenuBar()->FindItem(ID_ALWAYS_ON_TOP);
    ASSERT_NE(item, nullptr);
    EXPECT_NE(item->GetHelp().Find("Wayland"), wxNOT_FOUND) << item->GetHelp();
    // Its shortcut does nothing either.
    probe.Command(wxEVT_MENU, ID_ALWAYS_ON_TOP);
    EXPECT_FALSE(probe.AlwaysOnTop());
}

// A second start of the real program, itself a Wayland client, hands its preset over to this
// process's window (which plays the running instance with the program's own lock and service).
TEST_F(WaylandWindowTest, APresetHandedOverIsLoaded)
{
    MainFrameProbe probe(frame);
    const std::string home = TestHome() + "/handoff";
    fs::create_directories(home);
    const std::string previousHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", home.c_str(), 1);
    wxTheApp->SetTopWindow(frame);
    const auto endpoint = FindHandoffEndpoint();
    ASSERT_TRUE(endpoint);
    LockFile lock;
    ASSERT_EQ(lock.TryTake(endpoint->lockPath.utf8_string(), InstanceLockText()), LockFile::Outcome::Taken);
    std::string raisedWith = "never";
    auto server = OfferHandoffService(endpoint->servicePath, [&](wxTopLevelWindow& window, const std::string& token) {
        raisedWith = token;
        RaiseWithToolkit(window, token);
    });
    ASSERT_TRUE(server);

    // The preset: this window's values with one slider moved, saved; then the slider back.
    const int original = probe.Slider(0)->GetValue();
    const int saved = original == 40 ? 41 : 40;
    probe.DragSlider(0, saved);
    const std::string preset = home + "/Stage.mxs";
    ASSERT_TRUE(probe.SavePresetTo(wxString::FromUTF8(preset)));
    probe.DragSlider(0, original);

    std::map<std::string, std::string> environment = VirtualUnitEnvironment();
    environment["HOME"] = home;
    for (const std::vector<std::string>& args : {std::vector<std::string>{preset}, std::vector<std::string>{}}) {
        ChildProgram second(BRK_EXECUTABLE, args, environment);
        ASSERT_TRUE(RunEventLoopUntil([&] { return !second.Running(); }, EVENT_DEADLINE_MS)) << second.Stderr();
    }
    EXPECT_TRUE(RunEventLoopUntil([&] { return probe.Slider(0)->GetValue() == saved; }, EVENT_DEADLINE_MS))
        << "the preset handed over was not loaded";
    EXPECT_TRUE(RunEventLoopUntil([&] { return raisedWith != "never"; }, EVENT_DEADLINE_MS))
        << "the second start without a path did not raise the window";

    server.reset();
    lock.Release();
    setenv("HOME", previousHome.c_str(), 1);
}

}  // namespace
