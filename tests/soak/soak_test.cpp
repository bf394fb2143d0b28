// Soak: the real window polls a virtual unit with real timers for a long time, with an
// edit, and so a full upload, every few seconds. Memory must level off and polling must
// keep its pace. The suite runs it for 30 seconds; the `soak` target runs it for ten
// minutes (BRK_SOAK_SECONDS sets the length). Afterwards the unit refuses to open for a
// while, the chattiest situation the log pane knows, to measure how fast the pane grows.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/unit/commands.h"
#include "gui/controller_fixture.h"

using namespace midi_pedal;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int SUITE_SECONDS = 30;
constexpr int STEP_MS = 1000;          // the history is read and cleared this often
constexpr int EDIT_EVERY_STEPS = 3;    // an edit, and so an upload, every three seconds
constexpr int POLL_INTERVAL_MS = 50;
constexpr long MAX_PEAK_GROWTH_KB = 1024;
constexpr int LONG_CHECKPOINT_S = 60;  // where the memory figure is taken in a long run
constexpr double SECONDS_PER_HOUR = 3600.0;

int SoakSeconds()
{
    const char* text = std::getenv("BRK_SOAK_SECONDS");
    const int seconds = text ? std::atoi(text) : 0;
    return seconds > 0 ? seconds : SUITE_SECONDS;
}

// A field of /proc/self/status in kB (VmHWM: peak resident memory, VmRSS: resident now).
long StatusKb(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    return -1;
}

struct LogSize {
    std::size_t lines = 0;
    std::size_t bytes = 0;  // as shown, a line break included
};

long ElapsedMs(Clock::time_point since)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

long ElapsedUs(Clock::time_point since)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - since).count());
}

class SoakTest : public ControllerTest {
protected:
    void AddUnits() override
    {
        ControllerTest::AddUnits();
        // The unit answers after 2 ms, as the preloaded one does, and the pedal moves all
        // the time, so every poll places the marker.
        vp::SetLatency(unit, std::chrono::milliseconds(2));
        vp::SetPedalPresent(unit, true);
        vp::SetPedalSweep(unit, std::chrono::milliseconds(6000));
    }

    LogSize LogPaneSize() const
    {
        LogSize size;
        for (const std::string& line : LogLines(frame)) {
            ++size.lines;
            size.bytes += line.size() + 1;
        }
        return size;
    }

    // Counts and forgets what the unit received, so that its record does not grow.
    void TakeHistory(long& polls, long& others)
    {
        for (const vp::Exchange& e : vp::History(unit)) {
            if (IsPoll(e))
                ++polls;
            else
                ++others;
        }
        vp::ClearHistory(unit);
    }
};

TEST_F(SoakTest, PollingAndUploadsKeepTheirPaceAndMemoryLevelsOff)
{
    ASSERT_NE(Probe().Device(), nullptr);
    const int seconds = SoakSeconds();
    const int checkpointS = seconds >= 3 * LONG_CHECKPOINT_S ? LONG_CHECKPOINT_S : seconds / 3;
    const LogSize logAtStart = LogPaneSize();

    // The exchanges run on the unit worker, one at a time: a poll waits while an upload
    // runs. What one upload and one poll take there, measured the same way (the window's
    // synchronous members wait for the worker).
    const Clock::time_point uploadStart = Clock::now();
    MainFrameProbe(frame).UploadSettings();
    const double uploadMs = ElapsedUs(uploadStart) / 1000.0;
    constexpr int POLL_SAMPLES = 20;
    const Clock::time_point pollStart = Clock::now();
    for (int p = 0; p < POLL_SAMPLES; ++p) {
        InputReport reply{};
        MainFrameProbe(frame).ExchangeReport(PollReport(), reply);
    }
    const double pollMs = ElapsedUs(pollStart) / 1000.0 / POLL_SAMPLES;

    long polls = 0, others = 0, edits = 0, peakAtCheckpoint = -1;
    vp::ClearHistory(unit);
    const Clock::time_point start = Clock::now();
    for (int step = 0; ElapsedMs(start) < seconds * 1000L; ++step) {
        if (step % EDIT_EVERY_STEPS == 0) {
            // After the previous edit's upload is done: on a loaded machine one can take
            // longer than the edits' spacing, and an edit meanwhile joins the next upload.
            ASSERT_TRUE(RunEventLoopUntil([&] { return !Probe().UploadTimer().IsRunning() && !Probe().UnitBusy(); },
                                          EVENT_DEADLINE_MS));
            Probe().DragSlider(PARAM_BENDING, edits % 2 == 0 ? 90 : 170);
            ++edits;
        }
        RunEventLoopFor(STEP_MS);
        // Read and cleared between exchanges: one written meanwhile would be cleared uncounted.
        ASSERT_TRUE(RunEventLoopUntil([&] { return !Probe().UnitBusy(); }, EVENT_DEADLINE_MS));
        TakeHistory(polls, others);
        if (peakAtCheckpoint < 0 && ElapsedMs(start) >= checkpointS * 1000L)
            peakAtCheckpoint = StatusKb("VmHWM");
    }
    // The last edit's upload may still wait for its delay or be under way.
    ASSERT_TRUE(RunEventLoopUntil([&] { return !Probe().UploadTimer().IsRunning() && !Probe().UnitBusy(); },
                                  EVENT_DEADLINE_MS));
    Probe().WaitForUnit();
    TakeHistory(polls, others);
    const long elapsedMs = ElapsedMs(start);
    const long peakAtEnd = StatusKb("VmHWM");
    const LogSize logAtEnd = LogPaneSize();

    // Every edit was uploaded in full, the unit still polls, and nothing was logged.
    EXPECT_NE(Probe().Device(), nullptr);
    EXPECT_EQ(others, edits * UPLOAD_REPORTS_PER_SENSOR);
    EXPECT_EQ(vp::CurrentConfig(unit).sensors[0].parameters[PARAM_BENDING], Probe().Slider(PARAM_BENDING)->GetValue());
    EXPECT_EQ(logAtEnd.lines, logAtStart.lines);

    // While no upload holds the unit, a poll every 50 ms plus the time the poll itself
    // takes (the exchange, and handing its answer back to the window): the expected figure,
    // printed below. A loaded machine only spaces the polls further apart, so what is
    // checked is that they never come faster than the interval, and that they go on.
    const double expectedPolls =
        (static_cast<double>(elapsedMs) - static_cast<double>(edits) * uploadMs) / (POLL_INTERVAL_MS + pollMs);
    EXPECT_LE(polls, elapsedMs / POLL_INTERVAL_MS + 1);
    EXPECT_TRUE(RunEventLoopUntil(
        [&] {
            const std::vector<vp::Exchange> history = vp::History(unit);
            return std::any_of(history.begin(), history.end(), [](const vp::Exchange& e) { return IsPoll(e); });
        },
        EVENT_DEADLINE_MS))
        << "polling stopped";

    std::cout << "soak: " << elapsedMs << " ms, " << polls << " polls of " << pollMs << " ms each (" << expectedPolls
              << " expected), " << edits << " uploads of " << uploadMs << " ms each; peak resident " << peakAtCheckpoint << " kB at " << checkpointS << " s, " << peakAtEnd
              << " kB at the end (resident now " << StatusKb("VmRSS") << " kB); log pane +" << logAtEnd.lines - logAtStart.lines
              << " lines" << std::endl;
    RecordProperty("polls", static_cast<int>(polls));
    RecordProperty("peak_growth_kb", static_cast<int>(peakAtEnd - peakAtCheckpoint));
#if defined(__SANITIZE_ADDRESS__)
    std::cout << "soak: memory not judged under AddressSanitizer: its quarantine keeps freed memory" << std::endl;
#else
    EXPECT_LT(peakAtEnd - peakAtCheckpoint, MAX_PEAK_GROWTH_KB)
        << "peak resident memory grew from " << peakAtCheckpoint << " kB at " << checkpointS << " s to " << peakAtEnd
        << " kB";
#endif

    // The log pane while the unit is there but refuses to open: told once, not every second.
    // Measured from before the unit comes back, so that no line of its refusal can come
    // before the count starts; the refusal's two lines are waited for, then the pane watched.
    vp::SetOpenError(unit, EACCES);
    vp::Unplug(unit);
    ASSERT_TRUE(WaitForLastMessage("Controller disconnected", EVENT_DEADLINE_MS));
    const int refusedS = std::max(3, seconds / 10);
    const LogSize before = LogPaneSize();
    const long residentBefore = StatusKb("VmRSS");
    const Clock::time_point refusedStart = Clock::now();
    vp::Replug(unit);
    ASSERT_TRUE(RunEventLoopUntil([&] { return LogPaneSize().lines >= before.lines + 2; }, EVENT_DEADLINE_MS));
    RunEventLoopFor(refusedS * 1000);
    const double hours = static_cast<double>(ElapsedMs(refusedStart)) / 1000.0 / SECONDS_PER_HOUR;
    const LogSize after = LogPaneSize();
    // "could not be opened" and the permission hint, however long it lasts.
    EXPECT_EQ(after.lines - before.lines, 2u);
    std::cout << "soak: log pane while the unit refuses to open: " << (after.lines - before.lines) / hours
              << " lines and " << (after.bytes - before.bytes) / hours << " bytes per hour; resident "
              << (StatusKb("VmRSS") - residentBefore) / hours << " kB per hour" << std::endl;
    // Supervision goes on: its timer is armed again after each attempt (not while one runs).
    EXPECT_TRUE(RunEventLoopUntil([&] { return Probe().PollTimer().IsRunning(); }, EVENT_DEADLINE_MS));
}

}  // namespace
