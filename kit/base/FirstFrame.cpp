#include "kit/base/FirstFrame.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace kit::first_frame {

namespace {

struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool closed = false;
};

Gate& gate()
{
    static Gate* shared = new Gate; // waited on by workers until the process ends
    return *shared;
}

} // namespace

void expect()
{
    std::lock_guard lock(gate().mutex);
    gate().closed = true;
}

void drawn()
{
    std::lock_guard lock(gate().mutex);
    if (!gate().closed)
        return;
    gate().closed = false;
    gate().opened.notify_all();
}

void wait(double limitSeconds)
{
    std::unique_lock lock(gate().mutex);
    gate().opened.wait_for(lock, std::chrono::duration<double>(limitSeconds), [] { return !gate().closed; });
}

} // namespace kit::first_frame
