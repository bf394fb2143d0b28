// The unit worker: requests served one at a time in order on a thread of their own,
// an upload replacing one still queued, snapshots rather than shared state, and the
// session (with its device) ending only after every request asked for is done.
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/unit/commands.h"
#include "core/unit/unit_session.h"
#include "core/unit/unit_worker.h"
#include "core/curve/curve.h"
#include "session/session_test_setup.h"
#include "virtual_pedal.h"

using namespace midi_pedal;

namespace {

namespace vp = virtual_pedal;
using std::chrono::milliseconds;

// Continuations are collected here and run by the test, standing in for the window's thread.
class Delivered {
public:
    // Called from the worker's callback while the test thread may be reading, hence the lock. A
    // result with neither a failure nor a continuation still counts in results.
    void Add(UnitWorker::Result result)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (result.failure)
            ++failures;
        if (result.then)
            continuations.push_back(std::move(result.then));
        ++results;
    }
    int Results()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return results;
    }
    int Failures()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return failures;
    }
    void RunAll()
    {
        std::vector<UnitWorker::Continuation> now;
        {
            // The list is swapped out under the lock and run without it: the mutex is not
            // recursive, so a continuation that led back to Add or a counter would otherwise
            // deadlock. The swap also means that no continuation runs twice.
            std::lock_guard<std::mutex> lock(mutex);
            now.swap(continuations);
        }
        for (auto& continuation : now)
            continuation();
    }

private:
    std::mutex mutex;
    std::vector<UnitWorker::Continuation> continuations;
    int results = 0;
    int failures = 0;
};

class UnitWorkerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        unit = FreshUnitWithoutPedal();
        worker = std::make_unique<UnitWorker>(std::make_unique<UnitSession>(),
                                              [this](UnitWorker::Result r) { delivered.Add(std::move(r)); });
        worker->Post([](UnitSession& session) -> UnitWorker::Continuation {
            session.Open(UnitSession::Enumerate().front());
            return nullptr;
        });
        worker->WaitUntilIdle();
        vp::ClearHistory(unit);
    }

    void TearDown() override
    {
        // The worker goes first, because requests still queued are carried out while it ends and
        // need the virtual unit.
        worker.reset();
        vp::Reset();
    }

    // A request that uploads these settings and notes, on the "window's thread", that it ran.
    UnitWorker::Task UploadOf(const SensorArray& snapshot, std::vector<std::string>& done, const std::string& name)
    {
        // The settings are copied into the task, but done is held by reference and written when
        // the continuation runs, so RunAll must be called while the test's vector is alive.
        return [snapshot, &done, name](UnitSession& session) -> UnitWorker::Continuation {
            session.Upload(snapshot);
            return [&done, name] { done.push_back(name); };
        };
    }

    int unit = -1;
    // Declared before the worker and so destroyed after it: the worker's callback delivers into
    // this object.
    Delivered delivered;
    std::unique_ptr<UnitWorker> worker;
};

TEST_F(UnitWorkerTest, RequestsAreServedOneAtATimeInOrder)
{
    std::vector<std::string> done;
    vp::SetLatency(unit, milliseconds(1));
    worker->Post(UploadOf(SettingsWithBending(10), done, "upload"), UnitWorker::Kind::Upload);
    for (int p = 0; p < 3; ++p)
        worker->Post([&done, p](UnitSession& session) -> UnitWorker::Continuation {
            // The answer is reduced to a bool on the worker's side; a poll without one turns "poll
            // 1" into "poll 1 failed" and breaks the comparison below.
            const bool answered = session.Poll().has_value();
            return [&done, p, answered] { done.push_back("poll " + std::to_string(p) + (answered ? "" : " failed")); };
        });
    worker->WaitUntilIdle();
    delivered.RunAll();
    EXPECT_EQ(done, (std::vector<std::string>{"upload", "poll 0", "poll 1", "poll 2"}));

    // On the wire: the whole upload, and only then the polls.
    const std::vector<vp::Exchange> history = vp::History(unit);
    ASSERT_EQ(history.size(), static_cast<std::size_t>(UPLOAD_REPORTS_PER_SENSOR + 3));
    // Compares two bools, so it checks both directions: a poll (0xF0 in byte 1) among the upload's
    // reports fails, and so does an upload report among the last three.
    for (std::size_t i = 0; i < history.size(); ++i)
        EXPECT_EQ(history[i].report[1] == 0xF0, i >= static_cast<std::size_t>(UPLOAD_REPORTS_PER_SENSOR)) << i;
}

TEST_F(UnitWorkerTest, ANewerUploadReplacesOneStillQueuedAndTheRunningOneCompletes)
{
    std::vector<std::string> done;
    vp::SetLatency(unit, milliseconds(1));
    std::atomic<bool> release{false};
    // Holds the worker so that the uploads below queue up behind it.
    worker->Post([&release](UnitSession&) -> UnitWorker::Continuation {
        while (!release)
            std::this_thread::sleep_for(milliseconds(1));
        return nullptr;
    });
    // Post returns whether a queued upload was replaced. The request holding the worker is not of
    // the Upload kind, so 10 finds nothing to replace; then 20 replaces 10, and 30 replaces 20.
    EXPECT_FALSE(worker->Post(UploadOf(SettingsWithBending(10), done, "10"), UnitWorker::Kind::Upload));
    EXPECT_TRUE(worker->Post(UploadOf(SettingsWithBending(20), done, "20"), UnitWorker::Kind::Upload));
    EXPECT_TRUE(worker->Post(UploadOf(SettingsWithBending(30), done, "30"), UnitWorker::Kind::Upload));
    release = true;
    worker->WaitUntilIdle();
    delivered.RunAll();
    EXPECT_EQ(done, std::vector<std::string>{"30"});
    EXPECT_EQ(vp::CurrentConfig(unit).sensors[0].parameters[PARAM_BENDING], 30);
    // One upload's worth of reports: the replaced 10 and 20 sent nothing, not even a part.
    EXPECT_EQ(vp::History(unit).size(), static_cast<std::size_t>(UPLOAD_REPORTS_PER_SENSOR));
}

TEST_F(UnitWorkerTest, AnUploadSendsTheSettingsAsTheyWereWhenItWasAsked)
{
    std::vector<std::string> done;
    SensorArray window = SettingsWithBending(40);
    vp::SetLatency(unit, milliseconds(1));
    worker->Post(UploadOf(window, done, "40"), UnitWorker::Kind::Upload);
    window = SettingsWithBending(41);  // the window keeps editing meanwhile
    worker->WaitUntilIdle();
    EXPECT_EQ(vp::CurrentConfig(unit).sensors[0].parameters[PARAM_BENDING], 40);
}

TEST_F(UnitWorkerTest, EndingTheWorkerFinishesWhatWasAskedThenClosesTheDevice)
{
    std::vector<std::string> done;
    vp::SetLatency(unit, milliseconds(1));
    worker->Post(UploadOf(SettingsWithBending(50), done, "50"), UnitWorker::Kind::Upload);
    // Destroying the worker blocks until the upload is done, so the unit can be examined without
    // WaitUntilIdle.
    worker.reset();
    EXPECT_EQ(vp::History(unit).size(), static_cast<std::size_t>(UPLOAD_REPORTS_PER_SENSOR));
    EXPECT_EQ(vp::CurrentConfig(unit).sensors[0].parameters[PARAM_BENDING], 50);
    EXPECT_EQ(vp::OpenHandles(unit), 0);
    // The continuation outlives its worker, since Delivered owns it by now.
    delivered.RunAll();
    EXPECT_EQ(done, std::vector<std::string>{"50"});
}

TEST_F(UnitWorkerTest, ATaskThatThrowsDoesNotEndTheWorker)
{
    worker->Post([](UnitSession& session) -> UnitWorker::Continuation {
        session.SendControl(0xB0, 0x53, 0x01);  // fine
        throw std::runtime_error("a task that forgot to catch");
    });
    std::atomic<bool> ran{false};
    // Queued behind the throwing task, so it runs only if the worker's thread survived the
    // exception.
    worker->Post([&ran](UnitSession&) -> UnitWorker::Continuation {
        ran = true;
        return nullptr;
    });
    worker->WaitUntilIdle();
    EXPECT_TRUE(ran);
}

}  // namespace

// Regression: a task that threw was dropped without a result, and an owner counting its
// requests in flight waited for it for ever.
TEST_F(UnitWorkerTest, ATaskThatThrowsStillDeliversAResultCarryingTheFailure)
{
    // The opening request in SetUp has already delivered a result, so the count is taken as a
    // difference. Failures are compared outright, which also requires that opening did not fail.
    const int before = delivered.Results();
    worker->Post([](UnitSession&) -> UnitWorker::Continuation { throw std::runtime_error("task broke"); });
    worker->Post([](UnitSession&) -> UnitWorker::Continuation { return nullptr; });  // an empty result too
    worker->WaitUntilIdle();
    EXPECT_EQ(delivered.Results() - before, 2);
    EXPECT_EQ(delivered.Failures(), 1);
}

TEST_F(UnitWorkerTest, DroppingTheQueueKeepsTheUploadAndLetsTheRunningRequestComplete)
{
    std::vector<std::string> done;
    vp::SetLatency(unit, milliseconds(1));
    std::promise<void> started;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    worker->Post([&started, released, &done](UnitSession&) -> UnitWorker::Continuation {
        started.set_value();
        released.wait();
        return [&done] { done.push_back("running"); };
    });
    started.get_future().wait();
    for (int p = 0; p < 2; ++p)
        worker->Post([&done](UnitSession& session) -> UnitWorker::Continuation {
            session.Poll();
            return [&done] { done.push_back("poll"); };
        });
    worker->Post(UploadOf(SettingsWithBending(60), done, "upload"), UnitWorker::Kind::Upload);
    EXPECT_EQ(worker->DropQueuedExceptUploadsAndStores(), 2u);
    release.set_value();
    worker->WaitUntilIdle();
    delivered.RunAll();
    EXPECT_EQ(done, (std::vector<std::string>{"running", "upload"}));
    EXPECT_EQ(vp::CurrentConfig(unit).sensors[0].parameters[PARAM_BENDING], 60);
    for (const vp::Exchange& exchange : vp::History(unit))
        EXPECT_NE(exchange.report[1], 0xF0) << "a dropped poll reached the unit";
}

namespace {

// Waiting for the worker to be idle waits for the request that runs, not only for the queue
// to empty: whoever waits then inspects the session, or ends it, after the exchange.
TEST_F(UnitWorkerTest, WaitingUntilIdleWaitsForTheRunningRequestAndItsResult)
{
    struct Case {
        const char* name;
        int queuedBehind;  // requests queued behind the running one
    };
    for (const Case c : {Case{"only the running one", 0}, Case{"two more behind it", 2}}) {
        SCOPED_TRACE(c.name);
        const int before = delivered.Results();
        std::promise<void> started;
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::atomic<bool> finished{false};
        worker->Post([&started, released, &finished](UnitSession&) -> UnitWorker::Continuation {
            started.set_value();
            released.wait();
            finished = true;
            return nullptr;
        });
        started.get_future().wait();  // running: the queue is empty now
        for (int q = 0; q < c.queuedBehind; ++q)
            worker->Post([](UnitSession&) -> UnitWorker::Continuation { return nullptr; });
        // Lets the request end a while after the wait began, so that a wait that returns
        // early returns while it still runs. This pause is no wait for an event: on a machine
        // so loaded that the wait begins only after it, the request has simply ended first and
        // the case passes without proving anything; it cannot fail a correct worker.
        std::thread releaser([&release] {
            std::this_thread::sleep_for(milliseconds(100));
            release.set_value();
        });
        worker->WaitUntilIdle();
        const bool finishedAtReturn = finished;
        const int resultsAtReturn = delivered.Results() - before;
        releaser.join();
        worker->WaitUntilIdle();
        EXPECT_TRUE(finishedAtReturn) << "returned while a request still ran";
        EXPECT_EQ(resultsAtReturn, 1 + c.queuedBehind) << "returned before every result was delivered";
    }
}

// A newer upload takes the place of the one queued, not yet running, wherever it sits among
// other requests; never across a store, which must not run with older settings after it.
struct ReplacementCase {
    const char* name;
    const char* queue;  // what is posted behind a held request, in order: U upload, P poll, S store
    std::vector<std::string> sent;  // what reached the unit, in order
};

void PrintTo(const ReplacementCase& c, std::ostream* out) { *out << c.name; }

class UploadReplacementTest : public UnitWorkerTest, public ::testing::WithParamInterface<ReplacementCase> {};

TEST_P(UploadReplacementTest, ANewerUploadReplacesTheQueuedOneWhereverItSits)
{
    vp::SetLatency(unit, milliseconds(1));
    std::vector<std::string> done;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    worker->Post([released](UnitSession&) -> UnitWorker::Continuation {
        released.wait();
        return nullptr;
    });
    int bending = 10;
    int polls = 0;
    for (const char* step = GetParam().queue; *step; ++step) {
        const std::string name =
            *step + std::to_string(*step == 'P' ? polls++ : *step == 'S' ? bending - 10 : bending);
        switch (*step) {
        case 'U':
            worker->Post(UploadOf(SettingsWithBending(bending), done, name), UnitWorker::Kind::Upload);
            bending += 10;
            break;
        case 'S':
            worker->Post(
                [snapshot = SettingsWithBending(bending - 10), &done, name](UnitSession& session)
                    -> UnitWorker::Continuation {
                    session.StorePermanently(snapshot);
                    return [&done, name] { done.push_back(name); };
                },
                UnitWorker::Kind::Store);
            break;
        case 'P':
            worker->Post([&done, name](UnitSession& session) -> UnitWorker::Continuation {
                session.Poll();
                return [&done, name] { done.push_back(name); };
            });
            break;
        }
    }
    release.set_value();
    worker->WaitUntilIdle();
    delivered.RunAll();
    EXPECT_EQ(done, GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(
    Queues, UploadReplacementTest,
    ::testing::Values(
        // The replacement keeps the place of the one it replaces.
        ReplacementCase{"UploadPollUpload", "UPU", {"U20", "P0"}},
        ReplacementCase{"UploadPollPollUpload", "UPPU", {"U20", "P0", "P1"}},
        ReplacementCase{"PollUploadPollUpload", "PUPU", {"P0", "U20", "P1"}},
        ReplacementCase{"ThreeUploadsAroundPolls", "UPUPU", {"U30", "P0", "P1"}},
        // The store keeps the upload before it, and the upload after it goes after it.
        ReplacementCase{"UploadStoreUpload", "USU", {"U10", "S10", "U20"}},
        // The uploads after a store replace each other: a drag after Make permanent is not
        // sent step by step.
        ReplacementCase{"UploadStoreUploadUpload", "USUU", {"U10", "S10", "U30"}}),
    [](const ::testing::TestParamInfo<ReplacementCase>& info) { return std::string(info.param.name); });


}  // namespace
