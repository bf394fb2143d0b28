// The executable's command line: at most one preset path, no switches.
#include "harness/gui_harness.h"

namespace {

constexpr int START_TIMEOUT_MS = 10000;

struct RefusedCommandLine {
    const char* name;
    std::vector<std::string> args;
};

class RefusedCommandLineTest : public ::testing::TestWithParam<RefusedCommandLine> {};

TEST_P(RefusedCommandLineTest, ShowsTheUsageAndOpensNoWindow)
{
    ChildProgram program(BRK_EXECUTABLE, GetParam().args, VirtualUnitEnvironment());
    ASSERT_TRUE(program.WaitForExit(START_TIMEOUT_MS));
    EXPECT_NE(program.ExitCode(), 0);
    const std::string err = program.Stderr();
    EXPECT_NE(err.find("Usage:"), std::string::npos) << err;
    EXPECT_NE(err.find("[file name]"), std::string::npos) << err;
    for (const std::string& title : MappedWindowTitles())
        EXPECT_EQ(title.find("Brannick MIDI Pedal Controller"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(CommandLine, RefusedCommandLineTest,
                         ::testing::Values(RefusedCommandLine{"TwoPaths", {"a.mxs", "b.mxs"}},
                                           RefusedCommandLine{"ShortOption", {"-v"}},
                                           RefusedCommandLine{"HelpSwitch", {"--help"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, WithoutArgumentsOpensTheWindow)
{
    ChildProgram program(BRK_EXECUTABLE, {}, VirtualUnitEnvironment());
    EXPECT_TRUE(WaitForMappedWindow("Brannick MIDI Pedal Controller", START_TIMEOUT_MS));
    EXPECT_TRUE(program.Running());
}

TEST(CommandLine, WithOnePathOpensTheWindow)
{
    ChildProgram program(BRK_EXECUTABLE, {TestHome() + "/missing.mxs"}, VirtualUnitEnvironment());
    EXPECT_TRUE(WaitForMappedWindow("Brannick MIDI Pedal Controller", START_TIMEOUT_MS));
    EXPECT_TRUE(program.Running());
}

}  // namespace
