/*
 * Holds workers on a condition variable and main-thread callbacks in a list until the host reports
 * its frame. Two flags share one mutex: drawn() frees the workers, shown() runs the callbacks.
 * Each admit() that returns true needs one done(), or ending() waits forever.
 */
#include "kit/base/FirstFrame.h"

#include <chrono>

namespace kit {

FirstFrameGate& firstFrame()
{
    static auto* shared = new FirstFrameGate; // waited on by workers until the process ends
    return *shared;
}

void FirstFrameGate::expect()
{
    std::lock_guard lock(m_mutex);
    if (!m_ending) {
        m_closed = true;
        m_showing = true;
    }
}

void FirstFrameGate::drawn()
{
    std::lock_guard lock(m_mutex);
    if (!m_closed)
        return;
    m_closed = false;
    m_changed.notify_all();
}

bool FirstFrameGate::isOpen()
{
    std::lock_guard lock(m_mutex);
    return !m_closed;
}

bool FirstFrameGate::admit(double limitSeconds)
{
    std::unique_lock lock(m_mutex);
    // The result is ignored on purpose of the limit: after a timeout the work is admitted though
    // the gate is still closed.
    m_changed.wait_for(lock, std::chrono::duration<double>(limitSeconds), [&] { return !m_closed; });
    if (m_ending)
        return false;
    ++m_admitted;
    return true;
}

void FirstFrameGate::done()
{
    std::lock_guard lock(m_mutex);
    --m_admitted;
    m_changed.notify_all();
}

void FirstFrameGate::ending()
{
    std::unique_lock lock(m_mutex);
    m_ending = true;
    m_closed = false;
    m_changed.notify_all();
    m_changed.wait(lock, [&] { return m_admitted == 0; });
}

void FirstFrameGate::afterShown(OnceCallback<void()> work)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_showing) {
            m_afterShown.push_back(std::move(work));
            return;
        }
    }
    work();
}

void FirstFrameGate::shown()
{
    std::vector<OnceCallback<void()>> kept;
    {
        std::lock_guard lock(m_mutex);
        m_showing = false;
        // Swapped out under the lock and run after it, so work may call the gate again; a nested
        // afterShown() then runs at once.
        kept.swap(m_afterShown);
    }
    for (auto& work : kept)
        work();
}

} // namespace kit
