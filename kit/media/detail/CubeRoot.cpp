// The process's single-precision cube root, in place of the C library's.
//
// FFmpeg's AAC encoder takes the cube root of every escaped quantised
// value (whole numbers up to 8191) it tries, about 14 million a minute of
// stereo sound, and the C library's cbrtf reaches each through two calls
// of its own: some 120 instructions a root, 4-5 % of an export's sound.
// Defined here, it is the cbrtf the encoder binds to when it is opened
// (kit_media's link options have a program take it in and export it). A whole
// number in range is looked up in a table filled by the library's own
// cbrtf on first use; anything else goes to the library's. Every result is
// the library's, bit for bit, so the files made are the same.
#include <dlfcn.h>

#include <atomic>
#include <bit>
#include <cstdint>
#include <mutex>

namespace {

// The quantiser clips escaped values to 13 bits.
constexpr int kWholeNumbers = 8192;

using CubeRootFunction = float (*)(float);

// Filled once, then only read; `rootsReady` says when.
float roots[kWholeNumbers];
std::atomic<bool> rootsReady {false};

// The next cbrtf after this one: the C library's.
CubeRootFunction systemCubeRoot()
{
    static const auto next = reinterpret_cast<CubeRootFunction>(dlsym(RTLD_NEXT, "cbrtf"));
    return next;
}

// Whole numbers the first time, and everything else: kept out of the
// quick path, which then needs no frame of its own.
__attribute__((noinline)) float cubeRootTheLongWay(float x, int whole)
{
    if (whole < 0)
        return systemCubeRoot()(x);
    static std::once_flag filled;
    std::call_once(filled, [] {
        const CubeRootFunction root = systemCubeRoot();
        for (int i = 0; i < kWholeNumbers; ++i)
            roots[i] = root(static_cast<float>(i));
        rootsReady.store(true, std::memory_order_release);
    });
    return roots[whole];
}

} // namespace

extern "C" __attribute__((visibility("default"))) float cbrtf(float x) noexcept
{
    // Positive (not -0, whose root keeps its sign), below the table's end and whole.
    const uint32_t bits = std::bit_cast<uint32_t>(x);
    if (bits < std::bit_cast<uint32_t>(static_cast<float>(kWholeNumbers))) {
        const int whole = static_cast<int>(x);
        if (static_cast<float>(whole) == x)
            return rootsReady.load(std::memory_order_acquire) ? roots[whole] : cubeRootTheLongWay(x, whole);
    }
    return cubeRootTheLongWay(x, -1);
}
