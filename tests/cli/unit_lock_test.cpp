// One program per unit: brk-pedal refuses a unit the window holds, and holds the unit
// itself, by name, for as long as it has it open; and it looks for the lock where the
// window does, whatever its environment.
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "cli/pedal_process.h"
#include "core/unit/unit_claim.h"
#include "core/unit/unit_lock.h"
#include "core/util/runtime_dir.h"
#include "support/spawn.h"
#include "virtual_pedal.h"

using namespace midi_pedal;

namespace {

const UnitInfo FIRST_UNIT{"/dev/virtual-pedal/hidraw0", "Brannick MIDI Pedal", "VP1000"};

using UnitInUseTest = PedalTest;

// The test process holds the lock as the window would.
TEST_F(UnitInUseTest, AUnitTheWindowHoldsIsRefusedWithoutOpeningIt)
{
    UnitLock window;
    ASSERT_EQ(window.TryTake(lockDir, FIRST_UNIT, UNIT_LOCK_HOLDER_WINDOW), UnitLock::Outcome::Taken);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"show"}, {"monitor"}}) {
        const PedalRun run = Run(args);
        EXPECT_EQ(run.exitCode, 3) << args[0];
        EXPECT_EQ(run.err, "Brannick MIDI Pedal is in use by the window; close it or choose Pedal > Release unit in it\n");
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
    EXPECT_EQ(window.TryTake(lockDir, FIRST_UNIT, UNIT_LOCK_HOLDER_WINDOW), UnitLock::Outcome::HeldByOther);
    EXPECT_EQ(window.Holder(), UNIT_LOCK_HOLDER_CLI);
    EXPECT_EQ(window.HolderPid(), monitor.Pid());

    const PedalRun second = Run({"show"});
    EXPECT_EQ(second.exitCode, 3);
    EXPECT_EQ(second.err, "Brannick MIDI Pedal is in use by brk-pedal (process " + std::to_string(monitor.Pid()) + ")\n");

    monitor.Signal(SIGINT);
    ASSERT_TRUE(monitor.WaitForExit());
    EXPECT_EQ(window.TryTake(lockDir, FIRST_UNIT, UNIT_LOCK_HOLDER_WINDOW), UnitLock::Outcome::Taken);
}

TEST_F(UnitInUseTest, TheWindowHoldingOneUnitLeavesTheOtherFree)
{
    UnitLock window;
    ASSERT_EQ(window.TryTake(lockDir, FIRST_UNIT, UNIT_LOCK_HOLDER_WINDOW), UnitLock::Outcome::Taken);
    const PedalRun run = Run({"--unit", "VP1001", "show"}, {{"BRK_VIRTUAL_PEDAL_UNITS", "2"}});
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

// cron, `at`, `su` and the udev or systemd hook run brk-pedal without the session's runtime
// folder, or with another temporary folder: it still finds the window's lock.
TEST_F(UnitInUseTest, TheLockIsFoundWithOrWithoutTheSessionsRuntimeFolder)
{
    UnitLock window;
    ASSERT_EQ(window.TryTake(lockDir, FIRST_UNIT, UNIT_LOCK_HOLDER_WINDOW), UnitLock::Outcome::Taken);
    const std::string otherTemp = Path("other-tmp");
    std::filesystem::create_directories(otherTemp);
    const struct {
        const char* name;
        std::map<std::string, std::string> env;
    } rows[] = {
        {"the session's", {}},
        {"none", {{"XDG_RUNTIME_DIR", ""}}},
        {"none, another TMPDIR", {{"XDG_RUNTIME_DIR", ""}, {"TMPDIR", otherTemp}}},
        {"another one", {{"XDG_RUNTIME_DIR", otherTemp}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const PedalRun run = Run({"show"}, row.env);
        EXPECT_EQ(run.exitCode, 3) << run.err;
    }
    EXPECT_EQ(ReportLogText().find("opened"), std::string::npos) << ReportLogText();
}

// Another user made the temporary folder's fallback first (a stand-in owned by another uid,
// in the TMPDIR brk-pedal is given): the locks do not move there, and still hold.
TEST_F(UnitInUseTest, AFallbackAnotherUserMadeDoesNotSwitchTheLocksOff)
{
    const std::string temp = Path("shared-tmp");
    const std::string squatted = temp + "/brk-midi-pedal-" + std::to_string(getuid());
    std::filesystem::create_directories(squatted);
    chmod(temp.c_str(), 01777);
    ASSERT_EQ(chown(squatted.c_str(), 65534, 65534), 0);
    const std::map<std::string, std::string> env{{"XDG_RUNTIME_DIR", ""}, {"TMPDIR", temp}};

    UnitLock window;
    ASSERT_EQ(window.TryTake(lockDir, FIRST_UNIT, UNIT_LOCK_HOLDER_WINDOW), UnitLock::Outcome::Taken);
    EXPECT_EQ(Run({"show"}, env).exitCode, 3);
    window.Release();
    const PedalRun run = Run({"show"}, env);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(std::filesystem::is_empty(squatted));
}

// The lock is where every process of the user finds it, whatever HOME it was given: another
// home, an empty one or none at all. Before, each process chose the folder from its own HOME,
// and `HOME=$(mktemp -d) brk-pedal show` took the unit the window held.
TEST_F(UnitInUseTest, TheLockHoldsWithAnotherHomeOrNone)
{
    UnitLock window;
    ASSERT_EQ(window.TryTake(lockDir, FIRST_UNIT, UNIT_LOCK_HOLDER_WINDOW), UnitLock::Outcome::Taken);
    std::filesystem::create_directories(Path("other-home"));
    const struct {
        const char* name;
        std::map<std::string, std::string> env;
    } rows[] = {
        {"another home", {{"HOME", Path("other-home")}}},
        {"an empty HOME", {{"HOME", ""}}},
        {"no HOME", {{"HOME", UNSET_VARIABLE}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const PedalRun run = Run({"show"}, row.env);
        EXPECT_EQ(run.exitCode, 3) << run.err;
        EXPECT_EQ(run.err,
                  "Brannick MIDI Pedal is in use by the window; close it or choose Pedal > Release unit in it\n");
    }
    EXPECT_EQ(ReportLogText().find("opened"), std::string::npos) << ReportLogText();
}

// A unit with a device node (one made for the test where the virtual unit says its path is)
// is locked on the node, as a real unit on its hidraw node: the lock folder each process is
// given has no say, not even one another user made first (a folder of another uid, made as
// root), which before made brk-pedal refuse the unit ("... belongs to another user").
TEST_F(UnitInUseTest, AUnitWithADeviceNodeIsLockedOnItAndNoFolderHasASay)
{
    const std::string node = Path("hidraw0");
    ASSERT_EQ(mknod(node.c_str(), S_IFCHR | 0600, makedev(1, 3)), 0) << std::strerror(errno);
    const std::string squatted = Path("squatted");
    std::filesystem::create_directories(squatted);
    ASSERT_EQ(chown(squatted.c_str(), 65534, 65534), 0);
    std::filesystem::create_directories(Path("other-home"));
    std::map<std::string, std::string> env{{"BRK_VIRTUAL_PEDAL_PATH", node}};

    PedalProcess monitor({"monitor"}, Environment(env));
    ASSERT_TRUE(monitor.WaitForLines(1)) << monitor.Result().err;
    const struct {
        const char* name;
        std::map<std::string, std::string> env;
    } rows[] = {
        {"another lock folder", {{LOCK_DIR_VARIABLE, Path("other-locks")}}},
        {"another user's lock folder", {{LOCK_DIR_VARIABLE, squatted}}},
        {"another home, no lock folder", {{"HOME", Path("other-home")}, {LOCK_DIR_VARIABLE, UNSET_VARIABLE}}},
        {"no home, no lock folder", {{"HOME", UNSET_VARIABLE}, {LOCK_DIR_VARIABLE, UNSET_VARIABLE}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::map<std::string, std::string> rowEnv = env;
        for (const auto& [name, value] : row.env)
            rowEnv[name] = value;
        const PedalRun run = Run({"show"}, rowEnv);
        EXPECT_EQ(run.exitCode, 3) << run.err;
        EXPECT_EQ(run.err,
                  "Brannick MIDI Pedal is in use by brk-pedal (process " + std::to_string(monitor.Pid()) + ")\n");
    }
    monitor.Signal(SIGINT);
    ASSERT_TRUE(monitor.WaitForExit());

    env[LOCK_DIR_VARIABLE] = squatted;
    const PedalRun free = Run({"show"}, env);
    EXPECT_EQ(free.exitCode, 0) << free.err;
    EXPECT_TRUE(std::filesystem::is_empty(squatted));
}

// The window's way of taking a unit (this process, with a virtual unit of its own that logs
// to the same report log) against brk-pedal started over and over: the log's "opened" and
// "closed" lines, appended by both in the order they happened, never show both holding the
// unit at once.
TEST_F(UnitInUseTest, TheWindowAndBrkPedalRacingForOneUnitNeverBothHoldIt)
{
    namespace vp = virtual_pedal;
    vp::Reset();
    const int unit = vp::AddUnit();
    vp::SetLatency(unit, std::chrono::milliseconds(1));
    vp::SetReportLog(logFile);
    const UnitInfo info = UnitSession::Enumerate().at(0);
    ASSERT_EQ(info.serial, FIRST_UNIT.serial);

    std::atomic<bool> racing{true};
    int windowTook = 0, windowRefused = 0;
    std::thread window([&] {
        UnitLock lock;
        UnitSession session;
        SensorArray stored{};
        stored[0].active = true;
        while (racing) {
            const UnitClaim claim = TakeUnitLockedIn(lockDir, info, UNIT_LOCK_HOLDER_WINDOW, lock, session,
                                                     ReadBackRequest{&stored});
            ++(claim.Taken() ? windowTook : windowRefused);
            if (claim.Taken()) {
                session.Poll();
                session.Close();
                lock.Release();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the pace of the race, not a wait
        }
    });

    constexpr int RUNS = 300;
    int cliTook = 0, cliRefused = 0;
    for (int i = 0; i < RUNS; ++i) {
        const PedalRun run = Run({"show"}, i % 2 ? std::map<std::string, std::string>{{"XDG_RUNTIME_DIR", ""}}
                                                 : std::map<std::string, std::string>{});
        ASSERT_TRUE(run.exitCode == 0 || run.exitCode == 3) << run.exitCode << ": " << run.err;
        ++(run.exitCode == 0 ? cliTook : cliRefused);
    }
    racing = false;
    window.join();
    vp::SetReportLog("");
    vp::Reset();

    std::ifstream log(logFile);
    int holders = 0, opened = 0;
    for (std::string line; std::getline(log, line);) {
        if (line.size() >= 7 && line.compare(line.size() - 7, 7, " opened") == 0) {
            ++opened;
            ASSERT_EQ(++holders, 1) << "both held the unit, at: " << line;
        } else if (line.size() >= 7 && line.compare(line.size() - 7, 7, " closed") == 0) {
            --holders;
        }
    }
    EXPECT_EQ(opened, cliTook + windowTook);
    // A race, not a walkover: each side had the unit sometimes and was refused sometimes.
    EXPECT_GT(cliTook, 0);
    EXPECT_GT(cliRefused, 0);
    EXPECT_GT(windowTook, 0);
    EXPECT_GT(windowRefused, 0);
    std::printf("brk-pedal: %d taken, %d refused; window: %d taken, %d refused\n", cliTook, cliRefused, windowTook,
                windowRefused);
}

}  // namespace
