// Pages of a picture's pixels mapped ahead of their first write.
#pragma once

#include <cstddef>

namespace kit::detail {

// A buffer from allocateHugePixels about to be written whole (a picture
// being decoded) has all its pages mapped in one call, not a fault at the
// first write of each small page of its last part. Smaller buffers are left
// as they are; where the kernel cannot, the pages come at their first write.
void mapEveryPage(void* memory, std::size_t bytes);

} // namespace kit::detail
