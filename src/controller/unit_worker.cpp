// The worker thread of the unit session.
#include "controller/unit_worker.h"

#include <algorithm>

#include "controller/unit_session.h"

// Runs requests one at a time on a single thread and hands each result to the deliver callback
// there. Post fills the queue, Run empties it, and one mutex guards the queue and the stopping and
// running flags. The wake condition tells the worker of work or shutdown; idle tells waiters that
// nothing is queued or running.
UnitWorker::UnitWorker(std::unique_ptr<UnitSession> session, Deliver deliver)
    : session(std::move(session)), deliver(std::move(deliver)), thread([this] { Run(); })
{
}

// Queued requests are still run before join returns, because Run leaves its loop only on an empty
// queue.
UnitWorker::~UnitWorker()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    thread.join();
}

bool UnitWorker::Post(Task task, Kind kind)
{
    bool replaced = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A request already running has left the queue, so only a waiting upload is replaced and
        // at most one waits.
        if (kind == Kind::Upload) {
            const auto queued = std::find_if(queue.begin(), queue.end(),
                                             [](const Request& r) { return r.kind == Kind::Upload; });
            if (queued != queue.end()) {
                queued->task = std::move(task);  // keeps its place in the order
                replaced = true;
            }
        }
        if (!replaced)
            queue.push_back(Request{std::move(task), kind});
    }
    wake.notify_one();
    return replaced;
}

// Must not be called from a task or from deliver: running stays true until both have returned, so
// the wait would never end.
void UnitWorker::WaitUntilIdle()
{
    std::unique_lock<std::mutex> lock(mutex);
    idle.wait(lock, [this] { return queue.empty() && !running; });
}

void UnitWorker::Run()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stopping || !queue.empty(); });
        if (queue.empty())
            break;  // stopping, and everything asked for is done
        Request request = std::move(queue.front());
        queue.pop_front();
        running = true;
        lock.unlock();
        Continuation continuation;
        try {
            continuation = request.task(*session);
        } catch (...) {
            // A task reports its failures in its continuation; one that throws anyway
            // must not end the worker and, with it, every later request.
        }
        if (continuation)
            deliver(std::move(continuation));
        lock.lock();
        running = false;
        if (queue.empty())
            idle.notify_all();
    }
    idle.notify_all();
}
