// Handing freed memory back to the system. A large buffer (a decoded
// picture) freed in the middle of the heap stays resident until the
// allocator is told to let it go, so work that frees many of them while it
// still grows elsewhere (a video writer taking slide after slide) calls
// this to keep its peak at what it really holds.
#pragma once

namespace kit {

void releaseFreedMemory();

} // namespace kit
