// The unit's supervision without a window, against the virtual unit: the test keeps the
// clock (it runs the timers' time out itself) and stands in for the window's thread (it
// runs the results the supervisor hops over to it). What the user asked for reaches the unit
// through a shutdown; the choice of unit is asked at once, one at a time, with supervision
// paused under it; every failure is one log line.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/curve/curve.h"
#include "core/unit/commands.h"
#include "core/unit/supervisor.h"
#include "core/unit/unit_keys.h"
#include "core/unit/unit_lock.h"
#include "core/unit/unit_session.h"
#include "session/session_test_setup.h"
#include "virtual_pedal.h"

using namespace midi_pedal;

namespace {

namespace vp = virtual_pedal;
using std::chrono::milliseconds;

// The timers as the test runs them: started and stopped by the supervisor, run out by the test.
class TestClock final : public SupervisorTimers {
public:
    void StartTimer(SupervisorTimer timer, int ms) override { armed[timer] = ms; }
    void StopTimer(SupervisorTimer timer) override { armed.erase(timer); }
    bool TimerRunning(SupervisorTimer timer) const override { return armed.count(timer) > 0; }

    // The running timer's time, or nothing when it is stopped.
    std::optional<int> Armed(SupervisorTimer timer) const
    {
        const auto found = armed.find(timer);
        return found == armed.end() ? std::nullopt : std::optional<int>(found->second);
    }
    // The timer's time is up: it stops, then tells the supervisor.
    void RunOut(Supervisor& supervisor, SupervisorTimer timer)
    {
        armed.erase(timer);
        supervisor.TimerFired(timer);
    }

private:
    std::map<SupervisorTimer, int> armed;
};

// The window's thread as the test stands in for it: calls hopped over from the worker and
// the unit finder wait here until the test runs them.
class CallerThread {
public:
    Supervisor::Hop Hop()
    {
        return [this](std::function<void()> call) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                calls.push_back(std::move(call));
            }
            arrived.notify_one();
        };
    }

    // Runs the calls as they come until `done` holds; false when it still does not after 20 s.
    bool RunUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            std::function<void()> call;
            {
                std::unique_lock<std::mutex> lock(mutex);
                if (!arrived.wait_until(lock, deadline, [this] { return !calls.empty(); }))
                    return done();
                call = std::move(calls.front());
                calls.pop_front();
            }
            call();
        }
        return true;
    }

private:
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<std::function<void()>> calls;
};

// The window as far as the supervisor sees it: what it shows, what it was told, and the
// choice of unit, answered when the test says.
class TestView final : public SupervisorView {
public:
    SensorArray ValuesToSend() override { return values; }
    void AskForUnit(const std::vector<UnitInfo>& units, UnitAnswer answer) override
    {
        ++asked;
        offered = units;
        pendingAnswer = std::move(answer);
    }
    std::string RememberedUnit() override { return remembered; }
    void RememberUnit(const std::string& key) override { remembered = key; }
    void Log(const std::string& line) override { lines.push_back(line); }
    void ShowUnitStatus(const std::string& text) override { status = text; }
    void UnitRefusedForPermission() override {}
    void StoredSettingsRead(const UnitInfo&, const SensorArray&) override { ++readBacks; }
    void ReconnectedWithoutRestart(const UnitInfo&, const SensorArray&) override { ++readBacks; }
    void ConnectionAttemptEnded() override {}
    void PedalReported(const InputReport&) override { ++pedalReports; }

    // Answers the open choice.
    void Answer(std::optional<std::size_t> choice) { std::exchange(pendingAnswer, nullptr)(choice); }
    bool ChoiceOpen() const { return pendingAnswer != nullptr; }

    SensorArray values = SettingsWithBending(0);
    std::vector<std::string> lines;
    std::string status;
    std::string remembered;
    std::vector<UnitInfo> offered;
    int asked = 0;
    int readBacks = 0;
    int pedalReports = 0;

private:
    UnitAnswer pendingAnswer;
};

class SupervisorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        unit = FreshUnitWithoutPedal();
        // A lock folder of its own: test programs running side by side take the same
        // virtual unit's path.
        char pattern[] = "/tmp/brk-supervisor-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        lockDirectory = pattern;
        supervisor = std::make_unique<Supervisor>(view, clock, caller.Hop(), lockDirectory);
        supervisor->StartupConnection();
        ASSERT_TRUE(RunUntil([&] { return !supervisor->StartingUp(); }));
        ASSERT_TRUE(supervisor->Connected());
        vp::ClearHistory(unit);
        view.readBacks = 0;  // the tests count from here
        view.lines.clear();
    }

    void TearDown() override
    {
        if (gateOpen)
            gateOpen->set_value();
        supervisor.reset();
        vp::Reset();
        std::error_code ignored;
        std::filesystem::remove_all(lockDirectory, ignored);
    }

    // Holds the worker in a request of the test's until ReleaseTheWorker: whatever is asked
    // meanwhile waits in the queue.
    void HoldTheWorker()
    {
        gateOpen.emplace();
        std::promise<void> holding;
        std::future<void> held = holding.get_future();
        supervisor->Request(
            [&holding, gate = gateOpen->get_future().share()](UnitSession&) -> UnitWorker::Continuation {
                holding.set_value();
                gate.wait();
                return nullptr;
            });
        held.wait();
    }
    void ReleaseTheWorker() { std::exchange(gateOpen, std::nullopt)->set_value(); }

    bool RunUntil(const std::function<bool()>& done) { return caller.RunUntil(done); }
    bool Idle() const { return supervisor->RequestsInFlight() == 0; }

    int RunningBending() const { return vp::CurrentConfig(unit).sensors[0].parameters[PARAM_BENDING]; }
    int StoredBending() const { return vp::PermanentConfig(unit).sensors[0].parameters[PARAM_BENDING]; }
    std::size_t Polls() const
    {
        std::size_t polls = 0;
        for (const vp::Exchange& e : vp::History(unit))
            polls += e.report[1] == 0xF0 && e.report[2] == 0x00;
        return polls;
    }

    // Declared before the supervisor, so that they outlive it: its end still reports to them.
    CallerThread caller;
    TestClock clock;
    TestView view;
    std::optional<std::promise<void>> gateOpen;
    std::string lockDirectory;
    std::unique_ptr<Supervisor> supervisor;
    int unit = -1;
};

// The first connection attempt is not waited for: it returns at once, however slow the unit,
// and its result comes through the caller's thread. Without a unit the start-up says so once,
// after the attempt; with one, it says nothing of waiting.
TEST_F(SupervisorTest, TheStartupConnectionIsNotWaitedForAndSaysOnceWhenThereIsNoUnit)
{
    supervisor.reset();
    view.lines.clear();
    view.status.clear();
    vp::SetLatency(unit, milliseconds(50));
    supervisor = std::make_unique<Supervisor>(view, clock, caller.Hop(), lockDirectory);
    supervisor->StartupConnection();
    EXPECT_TRUE(supervisor->StartingUp());
    EXPECT_FALSE(supervisor->Connected());
    EXPECT_EQ(view.readBacks, 0);
    ASSERT_TRUE(RunUntil([&] { return !supervisor->StartingUp(); }));
    EXPECT_TRUE(supervisor->Connected());
    EXPECT_EQ(view.readBacks, 1);
    EXPECT_TRUE(view.lines.empty()) << view.lines.front();

    supervisor.reset();
    vp::Reset();
    supervisor = std::make_unique<Supervisor>(view, clock, caller.Hop(), lockDirectory);
    supervisor->StartupConnection();
    ASSERT_TRUE(RunUntil([&] { return !supervisor->StartingUp(); }));
    EXPECT_EQ(view.lines, (std::vector<std::string>{"Waiting for controller..."}));
    EXPECT_EQ(view.status, "No controller detected");
    // A later attempt without a unit is silent.
    clock.RunOut(*supervisor, SupervisorTimer::Poll);
    ASSERT_TRUE(RunUntil([&] { return !supervisor->Connecting() && Idle(); }));
    EXPECT_EQ(view.lines.size(), 1u);
}

TEST_F(SupervisorTest, TheTimersRunAtTheirFiguresAndTheCallerDrivesThem)
{
    EXPECT_EQ(clock.Armed(SupervisorTimer::Poll), 50) << "a connected unit is polled every 50 ms";
    supervisor->ScheduleUpload();
    EXPECT_EQ(clock.Armed(SupervisorTimer::Upload), 250) << "an edit is uploaded 250 ms after it";

    clock.RunOut(*supervisor, SupervisorTimer::Poll);
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_EQ(Polls(), 1u);
    EXPECT_EQ(view.pedalReports, 1);
    EXPECT_EQ(clock.Armed(SupervisorTimer::Poll), 50);

    vp::Unplug(unit);
    clock.RunOut(*supervisor, SupervisorTimer::Poll);
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_EQ(view.lines.back(), "Controller disconnected");
    EXPECT_EQ(clock.Armed(SupervisorTimer::Poll), 1000) << "a missing unit is looked for every 1000 ms";
}

// Every request the user made before the end reaches the unit in the order it was made, the
// store and the edit it stores included, however the end comes.
TEST_F(SupervisorTest, ShutdownKeepsEveryUploadAndStoreAskedForInTheirOrder)
{
    HoldTheWorker();  // a slow exchange still running when the window closes
    view.values = SettingsWithBending(60);
    supervisor->RequestUpload();
    view.values = SettingsWithBending(61);
    supervisor->ScheduleUpload();
    int storesDone = 0;
    supervisor->RequestStore([&](const StoreOutcome&) { ++storesDone; });  // takes the waiting edit with it
    EXPECT_FALSE(clock.TimerRunning(SupervisorTimer::Upload));
    view.values = SettingsWithBending(62);
    supervisor->ScheduleUpload();  // an edit after the store: sent by the shutdown itself

    bool ended = false;
    supervisor->Shutdown([&] { ended = true; });
    EXPECT_FALSE(ended) << "ended before the unit had what was asked for";
    ReleaseTheWorker();
    ASSERT_TRUE(RunUntil([&] { return ended; }));
    EXPECT_EQ(StoredBending(), 61) << "the store was dropped";
    EXPECT_EQ(RunningBending(), 62) << "the edit after the store was lost, or the store put an older one back";
    EXPECT_EQ(storesDone, 0) << "a store's result reached the closing window";
    EXPECT_EQ(view.lines, std::vector<std::string>{"Permanent changes successful"});
}

TEST_F(SupervisorTest, AStoreSaysWhatItCameTo)
{
    view.values = SettingsWithBending(70);
    std::optional<StoreOutcome> outcome;
    supervisor->RequestStore([&](const StoreOutcome& o) { outcome = o; });
    ASSERT_TRUE(RunUntil([&] { return outcome.has_value(); }));
    EXPECT_TRUE(outcome->verified);
    ASSERT_TRUE(outcome->stored.has_value());
    EXPECT_EQ((*outcome->stored)[0].parameters[PARAM_BENDING], 70);
    EXPECT_EQ(StoredBending(), 70);
    EXPECT_EQ(view.lines.back(), "Permanent changes successful");
}

// One rule for every failure: the exchange's message in one line, and the request's owner
// learns that it failed.
TEST_F(SupervisorTest, EveryFailureIsTheOneLogLine)
{
    supervisor->Request([](UnitSession&) -> UnitWorker::Continuation { throw std::runtime_error("the task broke"); });
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_EQ(view.lines, std::vector<std::string>{"Error communicating with controller: the task broke"});

    vp::SetRepliesDropped(unit, true);
    std::optional<StoreOutcome> outcome;
    supervisor->RequestStore([&](const StoreOutcome& o) { outcome = o; });
    supervisor->RequestNeutralUpload(SettingsWithBending(64));
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(outcome->verified);
    ASSERT_EQ(view.lines.size(), 3u);
    for (std::size_t line = 1; line < view.lines.size(); ++line)
        EXPECT_EQ(view.lines[line].rfind("Error communicating with controller: ", 0), 0u) << view.lines[line];
}

// The choice is asked while the worker is still busy; the chosen unit's close and connection
// queue behind what runs.
TEST_F(SupervisorTest, TheChoiceIsAskedAtOnceAndActsBehindTheWorkersQueue)
{
    HoldTheWorker();
    supervisor->ChooseUnit();
    ASSERT_TRUE(RunUntil([&] { return view.ChoiceOpen(); })) << "the choice waited for the worker";
    EXPECT_EQ(view.offered.size(), 1u);
    view.Answer(0);
    EXPECT_FALSE(supervisor->Connected());
    EXPECT_EQ(view.readBacks, 0) << "connected ahead of the request that was running";
    ReleaseTheWorker();
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_TRUE(supervisor->Connected());
    EXPECT_EQ(view.readBacks, 1);
    EXPECT_EQ(view.remembered, UnitKey(view.offered[0])) << "the choice was not remembered";
    EXPECT_EQ(clock.Armed(SupervisorTimer::Poll), 50);
}

// Found while an upload really runs (the finder's enumeration beside the worker's exchanges,
// which ThreadSanitizer watches); further requests while one choice is under way do nothing.
TEST_F(SupervisorTest, OneChoiceAtATime)
{
    vp::SetLatency(unit, milliseconds(2));
    view.values = SettingsWithBending(80);
    supervisor->RequestUpload();
    for (int click = 0; click < 3; ++click)
        supervisor->ChooseUnit();
    ASSERT_TRUE(RunUntil([&] { return view.ChoiceOpen(); }));
    supervisor->ChooseUnit();
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_EQ(view.asked, 1);
    view.Answer(std::nullopt);
    EXPECT_EQ(RunningBending(), 80);

    supervisor->ChooseUnit();  // the choice is over: a new one may begin
    ASSERT_TRUE(RunUntil([&] { return view.ChoiceOpen(); }));
    EXPECT_EQ(view.asked, 2);
    view.Answer(std::nullopt);
}

// Under an open choice nothing polls and no connection attempt starts, though the timer's
// time may still run out (a tick already queued); cancelling resumes at the same pace.
struct PausedCase {
    const char* name;
    bool unitPresent;
    int pace;  // ms
};

void PrintTo(const PausedCase& c, std::ostream* out) { *out << c.name; }

class ChoicePausesSupervisionTest : public SupervisorTest, public ::testing::WithParamInterface<PausedCase> {};

TEST_P(ChoicePausesSupervisionTest, NothingRunsUnderAnOpenChoice)
{
    if (!GetParam().unitPresent) {
        vp::Unplug(unit);
        clock.RunOut(*supervisor, SupervisorTimer::Poll);
        ASSERT_TRUE(RunUntil([&] { return Idle(); }));
        vp::Replug(unit);  // there to be found by the choice, not by an attempt
    }
    ASSERT_EQ(clock.Armed(SupervisorTimer::Poll), GetParam().pace);

    HoldTheWorker();
    clock.RunOut(*supervisor, SupervisorTimer::Poll);  // a poll, or an attempt, on its way
    supervisor->ChooseUnit();
    EXPECT_FALSE(clock.TimerRunning(SupervisorTimer::Poll)) << "the timer ran on under the choice";
    ASSERT_TRUE(RunUntil([&] { return view.ChoiceOpen(); }));
    ReleaseTheWorker();  // what was on its way comes back under the open choice
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_FALSE(clock.TimerRunning(SupervisorTimer::Poll)) << "what was on its way armed the timer again";
    EXPECT_FALSE(supervisor->Connected() && !GetParam().unitPresent) << "the attempt connected under the choice";
    vp::ClearHistory(unit);
    supervisor->TimerFired(SupervisorTimer::Poll);  // a tick already queued when the choice opened
    EXPECT_FALSE(supervisor->Connecting()) << "a connection attempt began under the choice";
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_TRUE(vp::History(unit).empty()) << "the unit was talked to under the choice";

    view.Answer(std::nullopt);
    EXPECT_EQ(clock.Armed(SupervisorTimer::Poll), GetParam().pace);
}

INSTANTIATE_TEST_SUITE_P(Paces, ChoicePausesSupervisionTest,
                         ::testing::Values(PausedCase{"ConnectedPolls", true, 50},
                                           PausedCase{"MissingRetries", false, 1000}),
                         [](const ::testing::TestParamInfo<PausedCase>& info) { return std::string(info.param.name); });

// A connection attempt already on its way when the choice opens leaves the unit to the choice.
TEST_F(SupervisorTest, AnAttemptUnderwayWhenTheChoiceOpensConnectsNothing)
{
    vp::Unplug(unit);
    clock.RunOut(*supervisor, SupervisorTimer::Poll);
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    vp::Replug(unit);
    HoldTheWorker();
    clock.RunOut(*supervisor, SupervisorTimer::Poll);  // the attempt queues behind the held request
    EXPECT_TRUE(supervisor->Connecting());
    supervisor->ChooseUnit();
    ASSERT_TRUE(RunUntil([&] { return view.ChoiceOpen(); }));
    ReleaseTheWorker();
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_FALSE(supervisor->Connected()) << "the attempt connected under the choice";
    EXPECT_EQ(vp::OpenHandles(unit), 0);
    view.Answer(0);
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_TRUE(supervisor->Connected());
}

// --- release, choice and shutdown: what the user asked for holds -----------------------

// Whether the unit's lock is free: another program could take it now.
bool LockIsFree(const std::string& lockDirectory, const UnitInfo& unit)
{
    UnitLock other;
    return other.TryTake(lockDirectory, unit, UNIT_LOCK_HOLDER_CLI) == UnitLock::Outcome::Taken;
}

UnitInfo UnitAtPath(const std::string& path)
{
    for (const UnitInfo& attached : UnitSession::Enumerate())
        if (attached.path == path)
            return attached;
    ADD_FAILURE() << "no unit at " << path;
    return UnitInfo{};
}

// What may come after Release unit without the user choosing a unit: none of it takes the
// unit back.
struct AfterReleaseCase {
    const char* name;
    bool pollOnItsWay;  // a poll was queued behind a slow exchange when the unit was released
    void (*then)(SupervisorTest& test, Supervisor& supervisor, TestClock& clock, TestView& view);
};

void PrintTo(const AfterReleaseCase& c, std::ostream* out) { *out << c.name; }

class AfterReleaseTest : public SupervisorTest, public ::testing::WithParamInterface<AfterReleaseCase> {
public:
    bool RunCallsUntil(const std::function<bool()>& done) { return RunUntil(done); }
};

TEST_P(AfterReleaseTest, TheReleasedUnitStaysReleasedUntilAUnitIsChosen)
{
    const UnitInfo info = UnitAtPath(vp::DevicePath(unit));
    if (GetParam().pollOnItsWay) {
        HoldTheWorker();
        clock.RunOut(*supervisor, SupervisorTimer::Poll);
    }
    supervisor->ReleaseUnit();
    if (GetParam().pollOnItsWay)
        ReleaseTheWorker();
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    ASSERT_FALSE(supervisor->Connected());
    ASSERT_EQ(vp::OpenHandles(unit), 0);

    GetParam().then(*this, *supervisor, clock, view);
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_FALSE(clock.TimerRunning(SupervisorTimer::Poll)) << "supervision resumed on a released unit";
    EXPECT_EQ(view.pedalReports, 0) << "a released unit's pedal was shown";
    // Whatever timer was left running runs out too, a few times over: a reconnection
    // takes an attempt and its open.
    for (int round = 0; round < 3; ++round) {
        if (clock.TimerRunning(SupervisorTimer::Poll))
            clock.RunOut(*supervisor, SupervisorTimer::Poll);
        ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    }
    EXPECT_FALSE(supervisor->Connected()) << "the released unit was taken back";
    EXPECT_EQ(vp::OpenHandles(unit), 0) << "the released unit was opened again";
    EXPECT_FALSE(clock.TimerRunning(SupervisorTimer::Poll)) << "supervision resumed on a released unit";
    EXPECT_TRUE(LockIsFree(lockDirectory, info)) << "the released unit's lock was taken again";
    EXPECT_EQ(view.readBacks, 0);
}

INSTANTIATE_TEST_SUITE_P(
    LaterRequests, AfterReleaseTest,
    ::testing::Values(
        AfterReleaseCase{"APollTick", false,
                         [](SupervisorTest&, Supervisor& s, TestClock&, TestView&) {
                             s.TimerFired(SupervisorTimer::Poll);  // a tick already queued
                         }},
        AfterReleaseCase{"APollOnItsWay", true, [](SupervisorTest&, Supervisor&, TestClock&, TestView&) {}},
        AfterReleaseCase{"ACancelledChoice", false,
                         [](SupervisorTest& t, Supervisor& s, TestClock&, TestView& v) {
                             s.ChooseUnit();
                             ASSERT_TRUE(static_cast<AfterReleaseTest&>(t).RunCallsUntil(
                                 [&] { return v.ChoiceOpen(); }));
                             v.Answer(std::nullopt);
                         }},
        AfterReleaseCase{"UnitInformation", false,
                         [](SupervisorTest&, Supervisor& s, TestClock&, TestView&) {
                             s.RequestUnitInformation([](const std::vector<UnitDescription>&, const std::string&) {});
                         }}),
    [](const ::testing::TestParamInfo<AfterReleaseCase>& info) { return std::string(info.param.name); });

// Choosing a unit after Release unit connects the chosen one and looks after it again.
TEST_F(SupervisorTest, ChoosingAfterReleaseConnectsAndPollsTheChosenUnit)
{
    supervisor->ReleaseUnit();
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    ASSERT_FALSE(supervisor->Connected());

    supervisor->ChooseUnit();
    ASSERT_TRUE(RunUntil([&] { return view.ChoiceOpen(); }));
    view.Answer(0);
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_TRUE(supervisor->Connected());
    EXPECT_EQ(view.readBacks, 1);
    ASSERT_EQ(clock.Armed(SupervisorTimer::Poll), 50) << "the chosen unit is not polled";
    vp::ClearHistory(unit);
    clock.RunOut(*supervisor, SupervisorTimer::Poll);
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_EQ(Polls(), 1u) << "the chosen unit is left released";
    EXPECT_EQ(view.pedalReports, 1);
    EXPECT_EQ(clock.Armed(SupervisorTimer::Poll), 50);
}

// An edit still waiting for its upload when another unit is chosen goes to the unit it was
// made for, before that one is closed; the chosen unit never gets it.
TEST_F(SupervisorTest, ChoosingAUnitSendsTheWaitingEditToTheUnitItWasMeantFor)
{
    const int second = vp::AddUnit(L"Second pedal");
    vp::SetPedalPresent(second, false);
    view.values = SettingsWithBending(90);
    supervisor->ScheduleUpload();
    supervisor->ChooseUnit();
    ASSERT_TRUE(RunUntil([&] { return view.ChoiceOpen(); }));
    ASSERT_EQ(view.offered.size(), 2u);
    std::optional<std::size_t> secondIndex;
    for (std::size_t u = 0; u < view.offered.size(); ++u)
        if (view.offered[u].path == vp::DevicePath(second))
            secondIndex = u;
    ASSERT_TRUE(secondIndex.has_value());
    view.Answer(secondIndex);
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));

    EXPECT_TRUE(supervisor->Connected());
    EXPECT_EQ(vp::OpenHandles(unit), 0);
    EXPECT_EQ(vp::OpenHandles(second), 1);
    EXPECT_EQ(RunningBending(), 90) << "the edit did not reach the unit it was made for";
    EXPECT_FALSE(clock.TimerRunning(SupervisorTimer::Upload)) << "the edit still waits, now for the chosen unit";
    EXPECT_NE(vp::CurrentConfig(second).sensors[0].parameters[PARAM_BENDING], 90)
        << "the edit went to the chosen unit";
}

// Closing the window drops what was only supervision (polls, the unit information, a
// request of the window's own) still queued behind a slow exchange, and keeps the edit.
TEST_F(SupervisorTest, ShutdownDropsQueuedPollsAndTheLikeAndKeepsTheUpload)
{
    HoldTheWorker();
    clock.RunOut(*supervisor, SupervisorTimer::Poll);  // a poll queued
    bool informed = false;
    supervisor->RequestUnitInformation(
        [&](const std::vector<UnitDescription>&, const std::string&) { informed = true; });
    std::atomic<bool> otherRan{false};
    supervisor->Request([&otherRan](UnitSession&) -> UnitWorker::Continuation {
        otherRan = true;
        return nullptr;
    });
    view.values = SettingsWithBending(63);
    supervisor->RequestUpload();

    bool ended = false;
    supervisor->Shutdown([&] { ended = true; });
    ReleaseTheWorker();
    ASSERT_TRUE(RunUntil([&] { return ended; }));
    supervisor->Worker().WaitUntilIdle();
    EXPECT_EQ(Polls(), 0u) << "a queued poll ran after the shutdown";
    EXPECT_FALSE(otherRan) << "a queued request ran after the shutdown";
    EXPECT_FALSE(informed);
    EXPECT_EQ(RunningBending(), 63) << "the upload was dropped";
    EXPECT_EQ(supervisor->RequestsInFlight(), 0);
}

}  // namespace
