#include "kit/base/HugeHeap.h"

#include <cstdint>
#include <cstdlib>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace kit {

namespace {

// The compiler may drop a block allocated and freed unused: these are for
// glibc to see.
void keep(void* block) { asm volatile("" : : "r"(block) : "memory"); }

} // namespace

bool startHeapOnHugePages(std::size_t bytes)
{
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    // glibc raises its threshold for blocks up to 32 MiB, their own page included.
    constexpr std::size_t largestRaised = (std::size_t(32) << 20) - (std::size_t(64) << 10);
    constexpr std::uintptr_t hugePage = std::uintptr_t(2) << 20;
    if (bytes < 2 * hugePage || bytes > largestRaised)
        return false;
    // A block this large is mapped on its own; freeing it raises glibc's
    // threshold to its size (and the trim threshold to twice that), as the
    // first large picture freed would. The next one comes from the heap,
    // which keeps it when freed: glibc's own bookkeeping, no options set, so
    // its thresholds still follow the program's blocks from here on.
    void* mapped = std::malloc(bytes);
    if (!mapped)
        return false;
    keep(mapped);
    std::free(mapped);
    auto* block = static_cast<char*>(std::malloc(bytes));
    if (!block)
        return false;
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    std::free(block);
    if (start >= end || end - start < bytes)
        return false; // not in the heap
    const std::uintptr_t from = (start + hugePage - 1) & ~(hugePage - 1);
    const std::uintptr_t to = end & ~(hugePage - 1);
    if (to <= from)
        return false;
    return madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) == 0;
#else
    (void)bytes;
    return false;
#endif
}

} // namespace kit
