#include "kit/base/Clock.h"

#include "kit/base/Queue.h"

#include <chrono>
#include <mutex>
#include <vector>

namespace kit {

double SystemClock::now() const
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

double SystemClock::monotonicNow() const
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

ManualClock::ManualClock(double start)
    : m_now(start)
{
}

void ManualClock::advance(double seconds)
{
    if (!(seconds > 0))
        return;
    m_now.store(m_now.load() + seconds);
    m_monotonic.store(m_monotonic.load() + seconds);
    detail::clockMoved();
}

namespace {
// Never destroyed: a thread that reads the clock while the process exits
// still finds one.
struct ClockInForce {
    std::mutex mutex;
    std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    // Callers may still hold a reference from clock(): replaced clocks are kept.
    std::vector<std::shared_ptr<Clock>> retired;
};

ClockInForce& inForce()
{
    static auto* shared = new ClockInForce;
    return *shared;
}
}

Clock& clock()
{
    auto& slot = inForce();
    std::lock_guard lock(slot.mutex);
    return *slot.clock;
}

void setClock(std::shared_ptr<Clock> clock)
{
    {
        auto& slot = inForce();
        std::lock_guard lock(slot.mutex);
        slot.retired.push_back(slot.clock);
        slot.clock = clock ? std::move(clock) : std::make_shared<SystemClock>();
    }
    detail::clockMoved();
}

} // namespace kit
