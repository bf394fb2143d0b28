#pragma once
// Runs the unit session's exchanges on a thread of their own, so that whoever owns the
// session never waits for the unit. Requests are served one at a time in the order they
// were made: a poll never interleaves with an upload's exchanges. Each request is a task
// that runs with the session on the worker's thread and returns what is to be done with
// its result; that continuation is handed to the deliver function (on the worker's
// thread), whose owner runs it on its own thread, typically by turning it into an event.
// Every request served delivers exactly one result, also when its task throws (the result
// then carries the exception), so that an owner counting its requests never waits for ever.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace midi_pedal {

class UnitSession;

class UnitWorker final {
public:
    using Continuation = std::function<void()>;
    using Task = std::function<Continuation(UnitSession& session)>;

    // What a request is, as far as the queue is concerned.
    enum class Kind {
        Other,
        Upload,  // a newer upload replaces one still waiting in the queue
        Store,   // a make-permanent the user asked for: kept, like uploads, when the rest is dropped
    };

    // One served request: what is to be done next, or why the task failed.
    struct Result {
        Continuation then;            // may be empty: nothing to do
        std::exception_ptr failure;   // the task threw this instead of returning
        Kind kind = Kind::Other;
    };
    using Deliver = std::function<void(Result)>;

    UnitWorker(std::unique_ptr<UnitSession> session, Deliver deliver);
    // Finishes every request still queued, then ends the thread and the session (which
    // closes the unit's device).
    ~UnitWorker();
    UnitWorker(const UnitWorker&) = delete;
    UnitWorker& operator=(const UnitWorker&) = delete;

    // Queues a request. An upload replaces an upload that is queued after the last queued
    // store and not yet running (the newest settings win); one queued before a store stays
    // (the store would otherwise put the older settings back over the newer), and one that is
    // running completes. Returns whether a queued request was replaced.
    bool Post(Task task, Kind kind = Kind::Other);

    // Removes the requests still queued, except uploads and stores (an edit on its way to
    // the unit, and a store the user asked for, are not given up); the one running
    // completes. Their results never come: returns how many.
    std::size_t DropQueuedExceptUploadsAndStores();

    // Waits until no request is queued or running; every result has been delivered. Waits on
    // a condition: the calling thread sleeps meanwhile.
    void WaitUntilIdle();

    // For inspection when idle (tests, diagnostics): the session the requests run with.
    UnitSession& Session() { return *session; }

private:
    void Run();

    struct Request {
        Task task;
        Kind kind;
    };

    std::unique_ptr<UnitSession> session;
    Deliver deliver;
    std::mutex mutex;
    std::condition_variable wake;  // a request came, or the worker is to stop
    std::condition_variable idle;  // the queue ran dry
    std::deque<Request> queue;
    bool running = false;  // a request is being served
    bool stopping = false;
    std::thread thread;  // last: starts once everything above exists
};

}  // namespace midi_pedal
