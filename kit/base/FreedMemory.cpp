#include "kit/base/FreedMemory.h"

#include <malloc.h>

namespace kit {

void releaseFreedMemory()
{
    // Every arena's free pages, also those between pieces still in use.
    malloc_trim(0);
}

} // namespace kit
