/*
 * Steers threads between processors by editing their Linux affinity masks. keepOff() does the
 * removal for both keepOffProcessor() overloads and for KeptOffProcessor. The two classes save the
 * mask on construction and restore it in the destructor through pthread_self(), so each object
 * must be destroyed on the thread that created it.
 */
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
    // Clearing the last permitted processor would leave an empty mask, which Linux rejects, so at
    // least two are needed: {0, 3} without 0 becomes {3}, while {0} stays as it is.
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

std::vector<int> allowedProcessors()
{
    std::vector<int> processors;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (pthread_getaffinity_np(pthread_self(), sizeof allowed, &allowed) != 0)
        return processors;
    for (int processor = 0; processor < CPU_SETSIZE; ++processor)
        if (CPU_ISSET(processor, &allowed))
            processors.push_back(processor);
    return processors;
}

HeldToProcessor::HeldToProcessor()
{
    CPU_ZERO(&m_before);
    m_known = pthread_getaffinity_np(pthread_self(), sizeof m_before, &m_before) == 0;
}

HeldToProcessor::~HeldToProcessor()
{
    if (m_held)
        pthread_setaffinity_np(pthread_self(), sizeof m_before, &m_before);
}

bool HeldToProcessor::holdTo(int processor)
{
    // Checks the saved mask, not the current one: after a first hold the current mask has one
    // processor, which would refuse a turn on another.
    if (!m_known || processor < 0 || processor >= CPU_SETSIZE || !CPU_ISSET(processor, &m_before))
        return false;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(processor, &one);
    if (pthread_setaffinity_np(pthread_self(), sizeof one, &one) != 0)
        return false;
    m_held = true;
    return true;
}

} // namespace kit
