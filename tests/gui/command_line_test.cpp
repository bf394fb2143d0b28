// The executable's command line: at most one preset path, no switches.
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <thread>

#include "harness/gui_harness.h"
#include "core/presets/preset_cipher.h"
#include "core/presets/preset_format.h"

using namespace midi_pedal;

namespace {

// Starts the real executable as a child process with a virtual unit and judges it from outside, by
// its exit code, output, window titles and report log. Command lines that are refused or ask for
// help must end by themselves, while the others must show a window and keep running. Preset files
// are made by encoding records and then enciphering them, the form the program loads. Waits for
// windows and exits are bounded by START_TIMEOUT_MS, so a hang fails the test instead of stalling
// the run.
constexpr int START_TIMEOUT_MS = 10000;

struct RefusedCommandLine {
    const char* name;
    std::vector<std::string> args;
};

// GoogleTest finds this overload by argument type and prints the case's name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const RefusedCommandLine& commandLine, std::ostream* out) { *out << commandLine.name; }

class RefusedCommandLineTest : public ::testing::TestWithParam<RefusedCommandLine> {};

// Ending on its own right away is what shows that no window was opened.
TEST_P(RefusedCommandLineTest, ShowsTheUsageAndOpensNoWindow)
{
    ChildProgram program(BRK_EXECUTABLE, GetParam().args, VirtualUnitEnvironment());
    // Asserted, not expected, because the exit code checked next has a meaning only once the
    // process has ended.
    ASSERT_TRUE(program.WaitForExit(START_TIMEOUT_MS));
    EXPECT_NE(program.ExitCode(), 0);
    const std::string err = program.Stderr();
    EXPECT_NE(err.find("Usage:"), std::string::npos) << err;
    EXPECT_NE(err.find("[file name]"), std::string::npos) << err;
}

// The names become part of the test names, so they must be unique and hold nothing but letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(CommandLine, RefusedCommandLineTest,
                         ::testing::Values(RefusedCommandLine{"TwoPaths", {"a.mxs", "b.mxs"}},
                                           RefusedCommandLine{"ShortOption", {"-v"}},
                                           RefusedCommandLine{"UnknownSwitch", {"--bogus"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Asking for the usage is a success, for a script as for a person.
TEST(CommandLine, HelpShowsTheUsageAndSucceeds)
{
    for (const char* help : {"--help", "-h"}) {
        ChildProgram program(BRK_EXECUTABLE, {help}, VirtualUnitEnvironment());
        ASSERT_TRUE(program.WaitForExit(START_TIMEOUT_MS)) << help;
        EXPECT_EQ(program.ExitCode(), 0) << help;
        // Joins both streams, so the help text may go to either one; the refusal test above
        // insists on stderr.
        const std::string usage = program.Stdout() + program.Stderr();
        EXPECT_NE(usage.find("Usage:"), std::string::npos) << usage;
        EXPECT_NE(usage.find("[file name]"), std::string::npos) << usage;
    }
}

TEST(CommandLine, WithoutArgumentsOpensTheWindow)
{
    ChildProgram program(BRK_EXECUTABLE, {}, VirtualUnitEnvironment());
    EXPECT_TRUE(WaitForWindowOfProcess(program.Pid(), "Brannick MIDI Pedal Controller", START_TIMEOUT_MS));
    EXPECT_TRUE(program.Running());
}

// A file that does not exist yet gives an empty string, so a caller can poll a log before the
// program has created it.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The preset named on the command line is loaded after the unit's settings were read back,
// so its values are the ones the unit gets.
TEST(CommandLine, WithOnePathLoadsThatPresetAfterTheReadBackAndUploadsIt)
{
    PresetRecords records{DefaultPresetRecord(0)};
    // 200 is C8 in hex, the value byte that the expected write report below carries.
    records[0].parameters[0] = 200;  // bending
    const std::string preset = TestHome() + "/Live Set.mxs";
    {
        const std::vector<uint8_t> bytes = EncipherPreset(EncodePreset(records, PresetRandomWords{}));
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the program starts.
        std::ofstream(preset, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                      static_cast<std::streamsize>(bytes.size()));
    }
    const std::string log = TestHome() + "/reports.log";
    auto env = VirtualUnitEnvironment();
    env["BRK_VIRTUAL_PEDAL_LOG"] = log;
    env["BRK_VIRTUAL_PEDAL_SWEEP_MS"] = "0";

    ChildProgram program(BRK_EXECUTABLE, {preset}, env);
    EXPECT_TRUE(WaitForWindowOfProcess(program.Pid(), "Brannick MIDI Pedal Controller - Live Set", START_TIMEOUT_MS));

    const std::string readBack = "> 00 11 00 00 00 00 00 00 00";   // ReadParameter bending
    // The two reports differ in their second byte, 11 for the read and 10 for the write, and in
    // the fifth, which carries the value written.
    const std::string writeBending = "> 00 10 00 00 C8 00 00 00 00";  // WriteParameter bending = 200
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The window can show before the upload reaches the log, so this polls every 50 ms for up to 5
    // seconds. Running out of time is not reported here but by the assertions after the loop.
    while (ReadText(log).find(writeBending) == std::string::npos && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::string text = ReadText(log);
    ASSERT_NE(text.find(readBack), std::string::npos);
    // Must come before the order check: a missing write gives npos, the largest value, and any
    // read-back position would then count as earlier.
    ASSERT_NE(text.find(writeBending), std::string::npos);
    EXPECT_LT(text.find(readBack), text.find(writeBending));
    EXPECT_TRUE(program.Running());
}

// Default settings are enough here, since the caller looks at the window title and not at the
// values sent.
void WritePreset(const std::string& path)
{
    PresetRecords records{DefaultPresetRecord(0)};
    const std::vector<uint8_t> bytes = EncipherPreset(EncodePreset(records, PresetRandomWords{}));
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

struct UnreadablePath {
    const char* name;
    // A function rather than a ready path, because the folder it works in is created when the test
    // runs, after the cases have been listed.
    std::function<std::string(const std::string& dir)> make;  // makes it, returns its path
};

void PrintTo(const UnreadablePath& c, std::ostream* out) { *out << c.name; }

class UnreadablePathTest : public ::testing::TestWithParam<UnreadablePath> {};

// The window opens without the preset and goes on working: a later start's preset, handed
// over to it, is loaded.
TEST_P(UnreadablePathTest, OpensTheWindowWithoutItAndStaysResponsive)
{
    // Each case has a folder of its own, so that their Later.mxs files stay apart.
    const std::string dir = TestHome() + "/command-line-" + GetParam().name;
    std::filesystem::create_directories(dir);
    ChildProgram program(BRK_EXECUTABLE, {GetParam().make(dir)}, VirtualUnitEnvironment());
    ASSERT_TRUE(WaitForWindowOfProcess(program.Pid(), "Brannick MIDI Pedal Controller", START_TIMEOUT_MS));

    const std::string preset = dir + "/Later.mxs";
    WritePreset(preset);
    ChildProgram second(BRK_EXECUTABLE, {preset}, VirtualUnitEnvironment());
    // The second process hands its path over and ends by itself; the new title is then looked for
    // on the first process, which shows that one is still handling events.
    EXPECT_TRUE(second.WaitForExit(START_TIMEOUT_MS));
    EXPECT_TRUE(WaitForWindowOfProcess(program.Pid(), "Brannick MIDI Pedal Controller - Later", START_TIMEOUT_MS));
    EXPECT_TRUE(program.Running());
}

// Each path fails in its own way. /dev/zero, for one, opens at once but has no end, so reading it
// to the end would never finish.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, UnreadablePathTest,
    ::testing::Values(UnreadablePath{"Fifo",
                                     [](const std::string& dir) {
                                         const std::string path = dir + "/fifo.mxs";
                                         // Opening a FIFO for reading normally blocks until a
                                         // writer opens it, and no writer ever does here, so a
                                         // plain open would hang the program.
                                         mkfifo(path.c_str(), 0600);
                                         return path;
                                     }},
                      UnreadablePath{"DevZero", [](const std::string&) { return std::string("/dev/zero"); }},
                      UnreadablePath{"Directory",
                                     [](const std::string& dir) {
                                         // The folder carries a preset's extension, so the name
                                         // alone does not give it away. On Linux a directory can
                                         // be opened for reading, and the error comes only with
                                         // the read.
                                         std::filesystem::create_directories(dir + "/folder.mxs");
                                         return dir + "/folder.mxs";
                                     }},
                      UnreadablePath{"MegabyteFile",
                                     [](const std::string& dir) {
                                         const std::string path = dir + "/huge.mxs";
                                         // An ordinary file that can be read to its end, but its
                                         // 1,048,576 bytes are all the letter x and not an
                                         // enciphered preset.
                                         std::ofstream(path, std::ios::binary) << std::string(1024 * 1024, 'x');
                                         return path;
                                     }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
