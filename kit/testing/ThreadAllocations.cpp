#include "kit/testing/ThreadAllocations.h"

#include <cstddef>

namespace {

// Trivial and constant-initialised: reading it allocates nothing.
thread_local uint64_t t_allocations = 0;

} // namespace

#if defined(__SANITIZE_ADDRESS__)

// The sanitizer runtime's allocator interface (GCC ships no header for it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t), void (*)(const volatile void*));

namespace {

void countMalloc(const volatile void*, size_t) { ++t_allocations; }
void ignoreFree(const volatile void*) { }

} // namespace

uint64_t kit::testing::threadAllocations()
{
    static const bool counting = __sanitizer_install_malloc_and_free_hooks(countMalloc, ignoreFree) != 0;
    return counting ? t_allocations : 0;
}

#else

// This program's malloc comes before the C library's for every library it
// loads, so each allocation passes here; the block is the C library's, so
// its free and the aligned allocators stay as they are.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);

void* malloc(size_t size)
{
    ++t_allocations;
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size)
{
    ++t_allocations;
    return __libc_calloc(count, size);
}

void* realloc(void* block, size_t size)
{
    ++t_allocations;
    return __libc_realloc(block, size);
}
}

uint64_t kit::testing::threadAllocations() { return t_allocations; }

#endif
