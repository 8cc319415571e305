// The start of the heap on huge pages. On a virtual machine every fresh
// 4 KiB page costs a fault of some microseconds, and a launch touches a few
// thousand of them as its heap grows. Called first thing in a program, this
// makes the heap's next megabytes a span of its own that the kernel backs
// with 2 MiB pages where it can: one fault for each 2 MiB the launch uses.
#pragma once

#include <cstddef>

namespace kit {

// Grows the heap by `bytes` (4 MiB to just under 32 MiB) and asks for huge pages there.
// Nothing is kept allocated; only glibc's own heap is touched (another
// allocator, as under a sanitizer, leaves this doing nothing). Returns
// whether the span was set up.
bool startHeapOnHugePages(std::size_t bytes);

} // namespace kit
