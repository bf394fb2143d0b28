// One program per unit: brk-pedal refuses a unit the window holds, and holds the unit
// itself, by name, for as long as it has it open.
#include <signal.h>

#include "cli/pedal_process.h"
#include "controller/unit_lock.h"

namespace {

const UnitInfo FIRST_UNIT{"/dev/virtual-pedal/hidraw0", "Brannick MIDI Pedal", "VP1000"};

using UnitInUseTest = PedalTest;

// The test process holds the lock as the window would.
TEST_F(UnitInUseTest, AUnitTheWindowHoldsIsRefusedWithoutOpeningIt)
{
    UnitLock window;
    ASSERT_EQ(window.TryTake(runtimeDir, FIRST_UNIT, UNIT_LOCK_HOLDER_WINDOW), UnitLock::Outcome::Taken);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"show"}, {"monitor"}}) {
        const PedalRun run = Run(args);
        EXPECT_EQ(run.exitCode, 3) << args[0];
        EXPECT_EQ(run.err, "Brannick MIDI Pedal is in use by the window; close it or use the window's Pedal menu\n");
    }
    EXPECT_EQ(ReportLogText().find("opened"), std::string::npos) << ReportLogText();

    // list opens nothing and so needs no lock.
    EXPECT_EQ(Run({"list"}).exitCode, 0);
    window.Release();
    EXPECT_EQ(Run({"show"}).exitCode, 0);
}

TEST_F(UnitInUseTest, WhileBrkPedalHasTheUnitTheWindowAndOtherRunsAreToldWho)
{
    PedalProcess monitor({"monitor"}, Environment());
    ASSERT_TRUE(monitor.WaitForLines(1)) << monitor.Result().err;

    UnitLock window;
    EXPECT_EQ(window.TryTake(runtimeDir, FIRST_UNIT, UNIT_LOCK_HOLDER_WINDOW), UnitLock::Outcome::HeldByOther);
    EXPECT_EQ(window.Holder(), UNIT_LOCK_HOLDER_CLI);
    EXPECT_EQ(window.HolderPid(), monitor.Pid());

    const PedalRun second = Run({"show"});
    EXPECT_EQ(second.exitCode, 3);
    EXPECT_EQ(second.err, "Brannick MIDI Pedal is in use by brk-pedal (process " + std::to_string(monitor.Pid()) + ")\n");

    monitor.Signal(SIGINT);
    ASSERT_TRUE(monitor.WaitForExit());
    EXPECT_EQ(window.TryTake(runtimeDir, FIRST_UNIT, UNIT_LOCK_HOLDER_WINDOW), UnitLock::Outcome::Taken);
}

TEST_F(UnitInUseTest, TheWindowHoldingOneUnitLeavesTheOtherFree)
{
    UnitLock window;
    ASSERT_EQ(window.TryTake(runtimeDir, FIRST_UNIT, UNIT_LOCK_HOLDER_WINDOW), UnitLock::Outcome::Taken);
    const PedalRun run = Run({"--unit", "VP1001", "show"}, {{"BRK_VIRTUAL_PEDAL_UNITS", "2"}});
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

}  // namespace
