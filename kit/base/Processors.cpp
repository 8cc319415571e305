#include "kit/base/Processors.h"

#include <sched.h>

namespace kit {

int currentProcessor()
{
    return sched_getcpu();
}

bool keepOffProcessor(int processor)
{
    if (processor < 0 || processor >= CPU_SETSIZE)
        return false;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return false;
    if (!CPU_ISSET(processor, &allowed) || CPU_COUNT(&allowed) < 2)
        return false;
    CPU_CLR(processor, &allowed);
    return sched_setaffinity(0, sizeof allowed, &allowed) == 0;
}

} // namespace kit
