// ThreadAllocations: how many heap blocks the calling thread has asked for
// (malloc, calloc, realloc, and operator new through them), counted at each
// allocation. A count of work done that a loaded machine does not change, for
// tests that bound what one turn of a loop may do, where its processor time
// would stretch with the load (on a virtual machine even the thread's own
// processor time takes in the time its processor was lent to others).
//
// Counting begins at the first call; under AddressSanitizer through the
// runtime's allocation hooks, elsewhere by this program's malloc, which hands
// each block on to the C library's own.
#pragma once

#include <cstdint>

namespace kit::testing {

// Heap blocks allocated by this thread since counting began.
uint64_t threadAllocations();

} // namespace kit::testing
