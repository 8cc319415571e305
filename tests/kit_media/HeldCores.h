// The calling thread held to the first few of the cores the process may use,
// so the threads it starts meanwhile keep to them too; a test that compares
// what one core makes with what two make holds each in turn.
#pragma once

#include <sched.h>

namespace kit::testing {

class HeldCores {
public:
    // How many cores the process may use.
    static int allowed()
    {
        cpu_set_t set;
        return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
    }

    explicit HeldCores(int cores)
    {
        if (sched_getaffinity(0, sizeof m_allowed, &m_allowed) != 0)
            return;
        cpu_set_t held;
        CPU_ZERO(&held);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu)
            if (CPU_ISSET(cpu, &m_allowed)) {
                CPU_SET(cpu, &held);
                ++taken;
            }
        m_held = sched_setaffinity(0, sizeof held, &held) == 0;
    }
    // Gives the thread back every core it had.
    ~HeldCores()
    {
        if (m_held)
            sched_setaffinity(0, sizeof m_allowed, &m_allowed);
    }
    HeldCores(const HeldCores&) = delete;
    HeldCores& operator=(const HeldCores&) = delete;

    bool held() const { return m_held; }

private:
    cpu_set_t m_allowed {};
    bool m_held = false;
};

} // namespace kit::testing
