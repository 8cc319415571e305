/*
 * Appends events to a list under a mutex; events() returns a copy made while the lock is held, so
 * a caller can walk it while others record.
 */
#include "kit/cloud/MemoryAnalyticsSink.h"

namespace kit {

void MemoryAnalyticsSink::record(const AnalyticsEvent& event)
{
    std::lock_guard lock(m_mutex);
    m_events.push_back(event);
}

std::vector<AnalyticsEvent> MemoryAnalyticsSink::events() const
{
    std::lock_guard lock(m_mutex);
    return m_events;
}

void MemoryAnalyticsSink::clear()
{
    std::lock_guard lock(m_mutex);
    m_events.clear();
}

} // namespace kit
