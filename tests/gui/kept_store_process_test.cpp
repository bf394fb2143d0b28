// The real program keeps a store the user asked for through its end: a Make permanent, or a
// "Store in the unit" in the close question, that waits behind a slow upload still reaches
// the unit's permanent store when a signal (or a quit that does not ask) ends the process
// meanwhile. Each case runs the program on an X server of its own, so that the keys it
// presses reach that program alone.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/unit/commands.h"
#include "gui/loud_preset.h"
#include "gui/own_display.h"
#include "gui/unit_report_log.h"
#include "harness/gui_harness.h"
#include "ui/frame/main_frame.h"
#include "ui/settings/settings.h"

using namespace midi_pedal;

namespace {

namespace fs = std::filesystem;

constexpr int STEP_TIMEOUT_MS = EVENT_DEADLINE_MS;
// The virtual unit answers slowly: the preset's upload (274 reports) takes about three
// seconds, so that the store still waits behind it when the process is told to end.
constexpr const char* SLOW_UNIT_LATENCY_MS = "10";

const std::string MAIN_TITLE = BASE_TITLE + std::string(" - Loud");
const std::string QUESTION_TITLE = "Settings not stored";
// A menu's pop-up window carries the program's name.
const std::string MENU_TITLE = "brk-midi-pedal";

std::string Hex(const OutputReport& report)
{
    std::string text;
    char byte[4];
    for (const uint8_t b : report) {
        std::snprintf(byte, sizeof byte, "%s%02X", text.empty() ? "" : " ", b);
        text += byte;
    }
    return text;
}

const std::string MAKE_PERMANENT = Hex(ControlChangeReport(MIDI_CONTROL_CHANGE, CC_FUNCTION, FUNCTION_MAKE_PERMANENT));

// The first sensor's Bending as the unit was last sent it; -1 when it never was.
int LastSentBending(const std::string& log)
{
    const std::string prefix = Hex(WriteParameterReport(0, PARAM_BENDING, 0)).substr(0, 11);  // "00 10 00 00"
    int value = -1;
    for (const std::string& hex : WrittenReports(log))
        if (hex.rfind(prefix, 0) == 0)
            value = std::stoi(hex.substr(12, 2), nullptr, 16);
    return value;
}

// The first sensor's Bending in the unit's permanent store file; -1 when nothing is stored.
int StoredBending(const std::string& storeFile)
{
    std::ifstream in(storeFile);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string keyword, field;
        int sensor = -1;
        if (fields >> keyword >> sensor >> field && keyword == "sensor" && sensor == 0 && field == "parameters") {
            std::vector<int> values(PARAMETER_COUNT, -1);
            for (int& v : values)
                fields >> v;
            return values[PARAM_BENDING];
        }
    }
    return -1;
}

std::size_t CountOf(const std::vector<std::string>& reports, const std::string& report)
{
    std::size_t n = 0;
    for (const std::string& r : reports)
        n += r == report;
    return n;
}

// --- the table -----------------------------------------------------------------------------

enum class StoreAsked {
    // Pedal > Make permanent, by keys: its menu's going shows that the item acted. (Alt+M,
    // the button's mnemonic, only moves the focus to the button.)
    MakePermanent,
    InTheCloseQuestion,  // Ctrl+Q, then "Store in the unit"
};

struct KeptStoreCase {
    const char* name;
    StoreAsked store;
    const char* rememberedAnswer;  // OnLeavingUnstored in the configuration file; null: none
    int signal;                    // what ends the process; 0: Ctrl+Q
};

void PrintTo(const KeptStoreCase& c, std::ostream* out) { *out << c.name; }

const KeptStoreCase CASES[] = {
    {"MakePermanentThenSIGTERM", StoreAsked::MakePermanent, nullptr, SIGTERM},
    {"MakePermanentThenSIGHUP", StoreAsked::MakePermanent, nullptr, SIGHUP},
    {"MakePermanentThenSIGINT", StoreAsked::MakePermanent, nullptr, SIGINT},
    // The quit does not ask: the remembered answer leaves the unit's settings unstored.
    {"MakePermanentThenQuitWithLeaveRemembered", StoreAsked::MakePermanent, "leave", 0},
    {"StoreInTheCloseQuestionThenSIGTERM", StoreAsked::InTheCloseQuestion, nullptr, SIGTERM},
};

class KeptStoreProcessTest : public ::testing::TestWithParam<KeptStoreCase> {};

TEST_P(KeptStoreProcessTest, TheEditIsStoredInTheUnitBeforeTheProcessEnds)
{
    const KeptStoreCase& c = GetParam();
    const std::string home = TestHome() + "/" + c.name;
    fs::remove_all(home);
    fs::create_directories(home + "/.config");
    const std::string preset = home + "/Loud.mxs";
    WriteLoudPreset(preset);
    const std::string log = home + "/unit.log";
    const std::string storeFile = home + "/unit.store";
    if (c.rememberedAnswer)
        std::ofstream(home + "/.config/brk-midi-pedal.conf")
            << ON_LEAVING_UNSTORED_KEY << "=" << c.rememberedAnswer << "\n";

    OwnDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "no X server of the test's own";
    auto env = display.ProgramEnvironment(home);
    env["BRK_VIRTUAL_PEDAL_LOG"] = log;
    env["BRK_VIRTUAL_PEDAL_STORE"] = storeFile;
    env["BRK_VIRTUAL_PEDAL_SWEEP_MS"] = "0";
    env["BRK_VIRTUAL_PEDAL_LATENCY_MS"] = SLOW_UNIT_LATENCY_MS;

    ChildProgram program(BRK_EXECUTABLE, {preset}, env);
    const std::string window = display.WaitForWindowTitled(program, MAIN_TITLE, STEP_TIMEOUT_MS);
    ASSERT_FALSE(window.empty()) << program.Stderr();
    ASSERT_TRUE(WaitUntil([&] { return !UploadReports(log).empty(); }, STEP_TIMEOUT_MS)) << "the preset was never sent";
    ASSERT_NE(StoredBending(storeFile), LOUD_BENDING);

    display.Xdotool("windowfocus --sync " + window);
    const auto shown = [&](const std::string& title) { return !display.WindowTitled(program.Pid(), title).empty(); };
    switch (c.store) {
    case StoreAsked::MakePermanent:
        ASSERT_FALSE(shown(MENU_TITLE));
        display.Xdotool("key --clearmodifiers alt+p");
        ASSERT_TRUE(WaitUntil([&] { return shown(MENU_TITLE); }, STEP_TIMEOUT_MS))
            << "the Pedal menu never opened; the windows: "
            << ::testing::PrintToString(display.WindowsOf(program.Pid()));
        // The item acts as its menu closes: once the menu is gone, the store is asked for.
        display.Xdotool("key --clearmodifiers m");
        ASSERT_TRUE(WaitUntil([&] { return !shown(MENU_TITLE); }, STEP_TIMEOUT_MS)) << "the menu stays open";
        break;
    case StoreAsked::InTheCloseQuestion:
        display.Xdotool("key --clearmodifiers ctrl+q");
        ASSERT_TRUE(WaitUntil([&] { return shown(QUESTION_TITLE); }, STEP_TIMEOUT_MS))
            << "the close did not ask; the windows: " << ::testing::PrintToString(display.WindowsOf(program.Pid()));
        display.Xdotool("key --clearmodifiers alt+s");  // "&Store in the unit"
        ASSERT_TRUE(WaitUntil([&] { return !shown(QUESTION_TITLE); }, STEP_TIMEOUT_MS)) << "the question stays";
        EXPECT_TRUE(shown(MAIN_TITLE)) << "the window went before the unit stored";
        break;
    }
    // The store waits behind the preset's upload, which still runs.
    ASSERT_LT(UploadReports(log).size(), static_cast<std::size_t>(UPLOAD_REPORTS_PER_SENSOR))
        << "the upload ended before the store was asked for: the unit is not slow enough";
    ASSERT_EQ(CountOf(UploadReports(log), MAKE_PERMANENT), 0u);

    if (c.signal != 0) {
        program.Kill(c.signal);
    } else {
        display.Xdotool("key --clearmodifiers ctrl+q");
    }
    const bool ended = program.WaitForExit(STEP_TIMEOUT_MS);
    EXPECT_TRUE(ended) << "the process lives on; its windows: "
                       << ::testing::PrintToString(display.WindowsOf(program.Pid()));
    ASSERT_TRUE(ended);
    EXPECT_EQ(program.ExitCode(), 0) << program.Stderr();

    // The unit runs the edit, sent once and whole, and then stored it: one make-permanent,
    // the last report before the read-back of what it stored.
    std::vector<std::string> uploads = UploadReports(log);
    EXPECT_EQ(LastSentBending(log), LOUD_BENDING) << "the edit was lost";
    const std::size_t stores = CountOf(uploads, MAKE_PERMANENT);
    EXPECT_EQ(stores, 1u) << "the store was dropped, or sent twice";
    if (stores == 1) {
        EXPECT_EQ(uploads.back(), MAKE_PERMANENT) << "something was sent after the store";
        uploads.pop_back();
    }
    EXPECT_EQ(uploads.size(), static_cast<std::size_t>(UPLOAD_REPORTS_PER_SENSOR))
        << "the upload was cut off, or sent again";
    EXPECT_EQ(StoredBending(storeFile), LOUD_BENDING) << "nothing was stored";
    EXPECT_NE(program.Stderr().find("Permanent changes successful"), std::string::npos) << program.Stderr();
}

INSTANTIATE_TEST_SUITE_P(Closes, KeptStoreProcessTest, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<KeptStoreCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
