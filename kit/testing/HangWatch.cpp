/*
 * A thread sleeps on a condition variable until dismissal or time-out, sharing two flags under the
 * mutex.
 */
#include "kit/testing/HangWatch.h"

#include "kit/testing/TestEnvironment.h"

#include <chrono>

namespace kit::testing {

HangWatch::HangWatch(std::function<void()> free)
    : m_free(std::move(free))
{
    m_thread = std::thread([this] {
        std::unique_lock lock(m_mutex);
        if (m_dismissed.wait_for(lock, std::chrono::duration<double>(hangGuardSeconds), [this] { return m_done; }))
            return;
        m_fired = true;
        m_done = true;
        // Unlocked, so fired() can be asked while `free` runs; it already says true.
        lock.unlock();
        m_free();
    });
}

HangWatch::~HangWatch() { dismiss(); }

void HangWatch::dismiss()
{
    {
        std::lock_guard lock(m_mutex);
        m_done = true;
    }
    // The join also waits out a `free` that has begun.
    m_dismissed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool HangWatch::fired() const
{
    std::lock_guard lock(m_mutex);
    return m_fired;
}

} // namespace kit::testing
