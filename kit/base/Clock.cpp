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
std::mutex g_clockMutex;
std::shared_ptr<Clock> g_clock = std::make_shared<SystemClock>();
}

Clock& clock()
{
    std::lock_guard lock(g_clockMutex);
    return *g_clock;
}

void setClock(std::shared_ptr<Clock> clock)
{
    {
        std::lock_guard lock(g_clockMutex);
        // Callers may still hold a reference from clock(): keep replaced clocks alive.
        static std::vector<std::shared_ptr<Clock>> retired;
        retired.push_back(g_clock);
        g_clock = clock ? std::move(clock) : std::make_shared<SystemClock>();
    }
    detail::clockMoved();
}

} // namespace kit
