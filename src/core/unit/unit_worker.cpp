// The worker thread of the unit session.
#include "core/unit/unit_worker.h"

#include <algorithm>

#include "core/unit/unit_session.h"

namespace midi_pedal {

UnitWorker::UnitWorker(std::unique_ptr<UnitSession> session, Deliver deliver)
    : session(std::move(session)), deliver(std::move(deliver)), thread([this] { Run(); })
{
}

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
        if (kind == Kind::Upload) {
            // Only an upload queued after the last queued store is replaced. One queued before a
            // store keeps its settings: replaced, it would send the newer ones first, and the
            // store, made with what the window showed when it was asked for, would then put the
            // older ones back.
            const auto lastStore = std::find_if(queue.rbegin(), queue.rend(),
                                                [](const Request& r) { return r.kind == Kind::Store; });
            const auto afterStores = lastStore.base();
            const auto queued = std::find_if(afterStores, queue.end(),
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

std::size_t UnitWorker::DropQueuedExceptUploadsAndStores()
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto kept =
        std::stable_partition(queue.begin(), queue.end(), [](const Request& r) { return r.kind != Kind::Other; });
    const auto dropped = static_cast<std::size_t>(queue.end() - kept);
    queue.erase(kept, queue.end());
    if (queue.empty() && !running)
        idle.notify_all();
    return dropped;
}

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
        Result result;
        result.kind = request.kind;
        try {
            result.then = request.task(*session);
        } catch (...) {
            // A task reports its failures in its continuation; one that throws anyway must
            // neither end the worker (and every later request) nor go unanswered.
            result.failure = std::current_exception();
        }
        deliver(std::move(result));
        lock.lock();
        running = false;
        if (queue.empty())
            idle.notify_all();
    }
    idle.notify_all();
}

}  // namespace midi_pedal
