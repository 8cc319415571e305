/*
 * Counts the cores in the calling thread's affinity mask, or asks the standard library when that
 * fails; the clamp turns an unknown 0 into 1.
 */
#include "kit/media/detail/UsableCores.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace kit::media_detail {

int usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    int count = sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : 0;
    return std::clamp(count > 0 ? count : static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
}

} // namespace kit::media_detail
