// brk-pedal monitor: a line per change of the live reading, and a clean end on Ctrl+C.
#include <signal.h>

#include <algorithm>

#include "cli/pedal_process.h"
#include "core/unit/unit_lock.h"

using namespace midi_pedal;

namespace {

using MonitorTest = PedalTest;

const UnitInfo VIRTUAL_UNIT{"/dev/virtual-pedal/hidraw0", "Brannick MIDI Pedal", "VP1000"};

constexpr const char* POLL_REPORT = "00 F0 00 00 00 00 00 00 00";
// Polls between two changes of the pedal: each one reads an unchanged value.
constexpr std::size_t POLLS_WITHOUT_CHANGE = 3;

// The factory curve is the identity, so the reading is the pedal's position. The pedal
// moves only after several polls that found it where it was, which must print nothing.
TEST_F(MonitorTest, PrintsALineWithABarForEachChangeOfTheReading)
{
    PedalProcess monitor({"monitor", "--count", "3"}, Environment({{"BRK_VIRTUAL_PEDAL_POSITION", "64"}}));
    ASSERT_TRUE(monitor.WaitForLines(1)) << monitor.Result().err;
    ASSERT_TRUE(WaitForReports(POLL_REPORT, 1 + POLLS_WITHOUT_CHANGE));
    Control("position 127");
    ASSERT_TRUE(monitor.WaitForLines(2)) << monitor.Result().err;
    const std::vector<std::string> reports = ReportsWritten();
    const auto pollsSoFar = static_cast<std::size_t>(std::count(reports.begin(), reports.end(), POLL_REPORT));
    ASSERT_TRUE(WaitForReports(POLL_REPORT, pollsSoFar + POLLS_WITHOUT_CHANGE));
    Control("position 0");
    ASSERT_TRUE(monitor.WaitForExit());

    const PedalRun run = monitor.Result();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              " 64 [################                ]\n"
              "127 [################################]\n"
              "  0 [                                ]\n");
}

TEST_F(MonitorTest, APedalPulledOutOfTheJackIsALineOfItsOwn)
{
    PedalProcess monitor({"monitor", "--count", "3"}, Environment({{"BRK_VIRTUAL_PEDAL_POSITION", "10"}}));
    ASSERT_TRUE(monitor.WaitForLines(1)) << monitor.Result().err;
    Control("pedal-present 0");
    ASSERT_TRUE(monitor.WaitForLines(2)) << monitor.Result().err;
    Control("pedal-present 1");
    ASSERT_TRUE(monitor.WaitForExit());
    EXPECT_EQ(monitor.Result().out,
              " 10 [###                             ]\n"
              "  - no reading (no pedal in the jack)\n"
              " 10 [###                             ]\n");
}

TEST_F(MonitorTest, CtrlCEndsItWithSuccessAndGivesTheUnitUp)
{
    PedalProcess monitor({"monitor"}, Environment());
    ASSERT_TRUE(monitor.WaitForLines(1)) << monitor.Result().err;
    monitor.Signal(SIGINT);
    ASSERT_TRUE(monitor.WaitForExit());
    EXPECT_EQ(monitor.Result().exitCode, 0) << monitor.Result().err;
    EXPECT_NE(ReportLogText().find("unit 0 closed"), std::string::npos) << ReportLogText();

    UnitLock window;
    EXPECT_EQ(window.TryTake(lockDir, VIRTUAL_UNIT, UNIT_LOCK_HOLDER_WINDOW), UnitLock::Outcome::Taken);
}

TEST_F(MonitorTest, AUnitThatStopsAnsweringEndsItWithTheReason)
{
    PedalProcess monitor({"monitor"}, Environment());
    ASSERT_TRUE(monitor.WaitForLines(1)) << monitor.Result().err;
    Control("unplug");
    ASSERT_TRUE(monitor.WaitForExit());
    EXPECT_EQ(monitor.Result().exitCode, 1);
    EXPECT_EQ(monitor.Result().err, "Brannick MIDI Pedal stopped answering\n");
}

}  // namespace
