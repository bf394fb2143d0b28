// The real program, ended by a signal while one of its dialogs is open: every dialog ends as a
// Cancel would, the window closes from its outer loop, the edit still on its way reaches the
// unit, and the process ends cleanly. Each case runs the program on an X server of its own,
// so that the keys that open the dialog reach it and no other test's window.
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "core/unit/commands.h"
#include "gui/loud_preset.h"
#include "gui/own_display.h"
#include "gui/unit_report_log.h"
#include "harness/gui_harness.h"
#include "ui/frame/main_frame.h"

using namespace midi_pedal;

namespace {

namespace fs = std::filesystem;

// Long enough for a loaded machine to start the program and open a dialog.
constexpr int STEP_TIMEOUT_MS = EVENT_DEADLINE_MS;
// The virtual unit answers slowly, so that the edit's upload is still under way while the
// dialog opens and when the signal comes (an upload is 274 reports: about two seconds).
constexpr const char* SLOW_UNIT_LATENCY_MS = "8";

// --- the table -----------------------------------------------------------------------------

struct DialogCase {
    const char* name;
    std::vector<std::string> keys;  // xdotool key names, pressed one after the other
    std::string title;              // the dialog's window title
    // Uploads besides the edit's own: calibration runs the unit on a neutral curve, and
    // ending it sends the user's settings again.
    bool uploadsAgain;
};

struct EndingSignal {
    const char* name;
    int number;
};

struct ClosingCase {
    DialogCase dialog;
    EndingSignal signal;
};

void PrintTo(const ClosingCase& c, std::ostream* out) { *out << c.dialog.name << "_" << c.signal.name; }

const std::string ABOUT_TITLE = std::string("About ") + BASE_TITLE;

const DialogCase DIALOGS[] = {
    // File > Exit: the unit runs the preset unstored, so the window asks first.
    {"UnstoredQuestion", {"ctrl+q"}, "Settings not stored", false},
    {"About", {"alt+h", "a"}, ABOUT_TITLE, false},
    {"SavePresetAs", {"ctrl+shift+s"}, "Save presets", false},
    {"LoadPreset", {"ctrl+o"}, "Load presets", false},
    {"UnitInformation", {"alt+p", "u"}, "Unit information", false},
    {"ChooseUnit", {"alt+p", "c"}, "Select controller", false},
    {"Calibration", {"alt+p", "a"}, "Calibrate pedal", true},
};

const EndingSignal SIGNALS[] = {{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGINT", SIGINT}};

std::vector<ClosingCase> AllCases()
{
    std::vector<ClosingCase> cases;
    for (const DialogCase& dialog : DIALOGS)
        for (const EndingSignal& signal : SIGNALS)
            cases.push_back({dialog, signal});
    return cases;
}

class ClosingWithDialogTest : public ::testing::TestWithParam<ClosingCase> {};

// The faults this guards: the window destroyed from inside the dialog's own loop freed the
// dialog under it (abort, segmentation fault), or the window went and the dialog stayed,
// keeping the process alive until someone answered it.
TEST_P(ClosingWithDialogTest, EndsTheDialogThenClosesWithTheEditDelivered)
{
    const ClosingCase& c = GetParam();
    const std::string home = TestHome() + "/" + c.dialog.name + "-" + c.signal.name;
    fs::remove_all(home);
    fs::create_directories(home);
    const std::string preset = home + "/Loud.mxs";
    WriteLoudPreset(preset);
    const std::string log = home + "/unit.log";

    OwnDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "no X server of the test's own";
    auto env = display.ProgramEnvironment(home);
    env["BRK_VIRTUAL_PEDAL_LOG"] = log;
    env["BRK_VIRTUAL_PEDAL_SWEEP_MS"] = "0";
    env["BRK_VIRTUAL_PEDAL_LATENCY_MS"] = SLOW_UNIT_LATENCY_MS;

    ChildProgram program(BRK_EXECUTABLE, {preset}, env);
    const std::string window =
        display.WaitForWindowTitled(program, BASE_TITLE + std::string(" - Loud"), STEP_TIMEOUT_MS);
    ASSERT_FALSE(window.empty()) << program.Stderr();
    ASSERT_TRUE(WaitUntil([&] { return !UploadReports(log).empty(); }, STEP_TIMEOUT_MS)) << "the preset was never sent";

    display.Xdotool("windowfocus --sync " + window);
    for (const std::string& key : c.dialog.keys)
        display.Xdotool("key --clearmodifiers " + key);
    ASSERT_TRUE(
        WaitUntil([&] { return !display.WindowTitled(program.Pid(), c.dialog.title).empty(); }, STEP_TIMEOUT_MS))
        << "the dialog never opened; the windows: " << ::testing::PrintToString(display.WindowsOf(program.Pid()));
    const bool uploadUnderWay = UploadReports(log).size() < static_cast<std::size_t>(UPLOAD_REPORTS_PER_SENSOR);

    program.Kill(c.signal.number);
    const bool ended = program.WaitForExit(STEP_TIMEOUT_MS);
    EXPECT_TRUE(ended) << "the process lives on; its windows: "
                       << ::testing::PrintToString(display.WindowsOf(program.Pid()));
    ASSERT_TRUE(ended);
    EXPECT_EQ(program.ExitCode(), 0) << program.Stderr();

    // The preset's upload completed, and what the unit runs last is the user's settings.
    const std::vector<std::string> sent = UploadReports(log);
    const auto whole = static_cast<std::size_t>(UPLOAD_REPORTS_PER_SENSOR);
    ASSERT_GE(sent.size(), whole) << "the upload was cut off (under way at the signal: " << uploadUnderWay << ")";
    if (!c.dialog.uploadsAgain) {
        EXPECT_EQ(sent.size(), whole);
    }
    EXPECT_EQ(std::vector<std::string>(sent.end() - static_cast<std::ptrdiff_t>(whole), sent.end()),
              std::vector<std::string>(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(whole)))
        << "the unit is left running something else than the user's settings";
}

INSTANTIATE_TEST_SUITE_P(Signals, ClosingWithDialogTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<ClosingCase>& info) {
                             return std::string(info.param.dialog.name) + "_" + info.param.signal.name;
                         });

}  // namespace
