#include "kit/base/Processors.h"

#include <pthread.h>
#include <sched.h>

namespace kit {

int currentProcessor()
{
    return sched_getcpu();
}

namespace {

bool keepOff(pthread_t thread, int processor)
{
    if (processor < 0 || processor >= CPU_SETSIZE)
        return false;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (pthread_getaffinity_np(thread, sizeof allowed, &allowed) != 0)
        return false;
    if (!CPU_ISSET(processor, &allowed) || CPU_COUNT(&allowed) < 2)
        return false;
    CPU_CLR(processor, &allowed);
    return pthread_setaffinity_np(thread, sizeof allowed, &allowed) == 0;
}

} // namespace

bool keepOffProcessor(int processor)
{
    return keepOff(pthread_self(), processor);
}

bool keepOffProcessor(std::thread& helper, int processor)
{
    return helper.joinable() && keepOff(helper.native_handle(), processor);
}

KeptOffProcessor::KeptOffProcessor(int processor)
{
    CPU_ZERO(&m_before);
    if (pthread_getaffinity_np(pthread_self(), sizeof m_before, &m_before) == 0)
        m_moved = keepOff(pthread_self(), processor);
}

KeptOffProcessor::~KeptOffProcessor()
{
    if (m_moved)
        pthread_setaffinity_np(pthread_self(), sizeof m_before, &m_before);
}

} // namespace kit
