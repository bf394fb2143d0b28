// brk-pedal's command line: usage errors, help for each subcommand, the version, and the
// udev rule it prints.
#include "cli/pedal_process.h"

using namespace midi_pedal;

namespace {

using CommandLineTest = PedalTest;

TEST_F(CommandLineTest, UsageErrorsExitWithTwo)
{
    // Each entry is what follows the program name. A bare run, an import without -o and a monitor
    // count of 0 must all end with 2, apart from the 1 that refused files give.
    const std::vector<std::vector<std::string>> commandLines = {
        {},
        {"frobnicate"},
        {"apply"},
        {"import", "preset.json"},
        {"monitor", "--count", "0"},
        {"list", "--bogus"},
        {"show", "extra"},
    };
    for (const std::vector<std::string>& args : commandLines) {
        const PedalRun run = Run(args);
        EXPECT_EQ(run.exitCode, 2) << (args.empty() ? "(none)" : args[0]);
        EXPECT_NE(run.err, "") << (args.empty() ? "(none)" : args[0]);
    }
}

TEST_F(CommandLineTest, EverySubcommandHasHelp)
{
    for (const char* subcommand : {"list", "show", "apply", "backup", "monitor", "export", "import", "udev-rule"}) {
        const PedalRun run = Run({subcommand, "--help"});
        EXPECT_EQ(run.exitCode, 0) << subcommand;
        // Help has to arrive on standard output and spell the full command, such as "brk-pedal
        // list".
        EXPECT_NE(run.out.find(std::string("brk-pedal ") + subcommand), std::string::npos) << run.out;
    }
    const PedalRun run = Run({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("--unit"), std::string::npos) << run.out;
}

TEST_F(CommandLineTest, VersionIsTheProjects)
{
    const PedalRun run = Run({"--version"});
    EXPECT_EQ(run.exitCode, 0);
    // The version macro has to expand to a quoted string, since it is joined to its neighbours as
    // adjacent literals.
    EXPECT_EQ(run.out, "brk-pedal " BRK_PROJECT_VERSION "\n");
}

TEST_F(CommandLineTest, UdevRuleIsTheTextThePackageInstalls)
{
    const PedalRun run = Run({"udev-rule"});
    EXPECT_EQ(run.exitCode, 0);
    const std::string installed = ReadFile(BRK_UDEV_RULE_FILE);
    // ReadFile gives empty text for a file it cannot open, so this stops a wrong path from
    // comparing as equal to empty output.
    ASSERT_NE(installed, "");
    EXPECT_EQ(run.out, installed);
}

}  // namespace
