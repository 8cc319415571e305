/*
 * Holds stop callbacks in one mutex-guarded list until shutdown() sets begun, swaps the list out
 * and runs it. begun never goes back to false, so later registrations bypass the list.
 */
#include "kit/base/Shutdown.h"

#include "kit/base/FirstFrame.h"
#include "kit/base/Queue.h"

#include <mutex>
#include <vector>

namespace kit {

namespace {
struct Stops {
    std::mutex mutex;
    std::vector<std::function<void()>> list;
    bool begun = false;
};

Stops& stops()
{
    static auto* shared = new Stops; // registered into until the process ends
    return *shared;
}
}

void atShutdown(std::function<void()> stop)
{
    if (!stop)
        return;
    {
        auto& all = stops();
        std::lock_guard lock(all.mutex);
        if (!all.begun) {
            all.list.push_back(std::move(stop));
            return;
        }
    }
    stop();
}

bool isShuttingDown()
{
    auto& all = stops();
    std::lock_guard lock(all.mutex);
    return all.begun;
}

void shutdown()
{
    std::vector<std::function<void()>> list;
    {
        auto& all = stops();
        std::lock_guard lock(all.mutex);
        if (all.begun)
            return;
        all.begun = true;
        list.swap(all.list);
    }
    // The lock is released by now: std::mutex is not recursive, and a stop may itself call
    // atShutdown() or isShuttingDown().
    firstFrame().ending();
    for (auto stop = list.rbegin(); stop != list.rend(); ++stop)
        (*stop)();
    detail::stopWorkerQueues();
}

} // namespace kit
