// brk-pedal with no unit, one unit and two: list, and --unit choosing by serial or path.
#include <nlohmann/json.hpp>

#include "cli/pedal_process.h"
#include "core/unit/unit_description.h"
#include "core/unit/usb_ids.h"

using namespace midi_pedal;

namespace {

// Runs the command-line program against virtual units set up through environment variables and
// checks its exit code, output streams and report log. RunWithTwo names two products separated by
// a bar. The expected texts rely on that order: Pedal A is VP1000 on hidraw0 and Pedal B is VP1001
// on hidraw1. The failures are told apart by exit code: 1 when a unit cannot be opened, 2 when the
// choice is left open, 4 when no unit matches or none is attached.
class TwoUnitsTest : public PedalTest {
protected:
    PedalRun RunWithTwo(const std::vector<std::string>& args)
    {
        return Run(args, {{"BRK_VIRTUAL_PEDAL_PRODUCTS", "Pedal A|Pedal B"}});
    }
};

using NoUnitTest = PedalTest;

TEST_F(TwoUnitsTest, ListPrintsSerialProductAndPathOfEach)
{
    const PedalRun run = RunWithTwo({"list"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "VP1000\tPedal A\t/dev/virtual-pedal/hidraw0\n"
              "VP1001\tPedal B\t/dev/virtual-pedal/hidraw1\n");
}

// The same fields, and what the window's unit information adds for a bug report: the maker
// and the USB ids as lsusb spells them.
TEST_F(TwoUnitsTest, ListJsonHasTheSameFieldsAndTheMakerAndUsbIds)
{
    const PedalRun run = RunWithTwo({"list", "--json"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    nlohmann::json expected = nlohmann::json::parse(R"([
        {"serial": "VP1000", "product": "Pedal A", "path": "/dev/virtual-pedal/hidraw0", "maker": "Brannick"},
        {"serial": "VP1001", "product": "Pedal B", "path": "/dev/virtual-pedal/hidraw1", "maker": "Brannick"}])");
    for (nlohmann::json& unit : expected) {
        // The ids come from the constants, not from typed text, so the expected value follows them
        // if they change.
        unit["vendorId"] = UsbIdText(CONTROLLER_VENDOR_ID);
        unit["productId"] = UsbIdText(CONTROLLER_PRODUCT_ID);
    }
    // Comparing parsed values ignores key order and spacing, but a missing or extra key or a
    // different unit order still fails.
    EXPECT_EQ(nlohmann::json::parse(run.out), expected);
}

TEST_F(TwoUnitsTest, WithoutUnitTheCommandIsRefusedWithTheListAndTouchesNoUnit)
{
    const PedalRun run = RunWithTwo({"show"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err,
              "2 units are attached; choose one with --unit SERIAL|PATH:\n"
              "VP1000\tPedal A\t/dev/virtual-pedal/hidraw0\n"
              "VP1001\tPedal B\t/dev/virtual-pedal/hidraw1\n");
    // The log gets an "opened" line when a unit is opened, so its absence shows the refusal came
    // first.
    EXPECT_EQ(ReportLogText().find("opened"), std::string::npos) << ReportLogText();
}

struct Choice {
    const char* name;
    // Holds the whole command line, because the position of --unit is itself varied.
    std::vector<std::string> args;
};

void PrintTo(const Choice& choice, std::ostream* out) { *out << choice.name; }

// Uses WithParamInterface because TestWithParam would bring in a second ::testing::Test base
// beside the fixture's.
class UnitChoiceTest : public TwoUnitsTest, public ::testing::WithParamInterface<Choice> {};

// Only the unit named is read: the second one's serial, its path, and --unit after the
// subcommand's name all reach unit 1 and leave unit 0 alone.
TEST_P(UnitChoiceTest, OnlyTheUnitNamedIsUsed)
{
    const PedalRun run = RunWithTwo(GetParam().args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(ReportsWritten(1).empty());
    EXPECT_TRUE(ReportsWritten(0).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Unit, UnitChoiceTest,
    ::testing::Values(Choice{"BySerial", {"--unit", "VP1001", "show"}},
                      Choice{"ByPath", {"--unit", "/dev/virtual-pedal/hidraw1", "show"}},
                      Choice{"AfterTheSubcommand", {"show", "--unit", "VP1001"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TwoUnitsTest, AUnitThatIsNotAttachedIsNoUnit)
{
    const PedalRun run = RunWithTwo({"--unit", "VP9999", "show"});
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_EQ(run.err, "No attached unit has the serial number or path VP9999\n");
}

TEST_F(NoUnitTest, EveryCommandThatNeedsAUnitSaysThereIsNone)
{
    // The first element spells out its type, from which the bare braced lists after it take
    // theirs.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"list"}, {"show"}, {"monitor"},
                                                 {"backup", Path("unit.mxs")}}) {
        const PedalRun run = Run(args, {{"BRK_VIRTUAL_PEDAL_UNITS", "0"}});
        EXPECT_EQ(run.exitCode, 4) << args[0];
        EXPECT_EQ(run.err, "No unit attached\n") << args[0];
    }
}

TEST_F(NoUnitTest, AUnitThatCannotBeOpenedSaysWhyAndPointsAtTheUdevRule)
{
    // Errno 13 is EACCES on Linux, hence "Permission denied" below. The unit is found but not
    // opened, so the code is 1, not 4.
    const PedalRun run = Run({"show"}, {{"BRK_VIRTUAL_PEDAL_OPEN_ERRNO", "13"}});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              "Brannick MIDI Pedal (/dev/virtual-pedal/hidraw0) could not be opened: Permission denied; install the "
              "udev rule (brk-pedal udev-rule) or see \"Permissions on Linux\" in the README\n");
}

}  // namespace
