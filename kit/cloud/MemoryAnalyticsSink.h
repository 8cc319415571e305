// MemoryAnalyticsSink: keeps every analytics event in memory, in the order
// logged, for tests and debugging screens to read. Thread-safe.
#pragma once

#include "kit/cloud/Analytics.h"

#include <mutex>
#include <vector>

namespace kit {

class MemoryAnalyticsSink final : public AnalyticsSink {
public:
    void record(const AnalyticsEvent&) override;
    std::vector<AnalyticsEvent> events() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::vector<AnalyticsEvent> m_events;
};

} // namespace kit
