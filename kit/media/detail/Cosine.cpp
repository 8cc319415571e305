// The process's cosine, in place of the C library's.
//
// FFmpeg's AAC encoder windows each of its noise-shaping analyses with
// cos(2πi/(n-1)) for i up to n/2: some six million calls a minute of stereo
// sound, over and over the same few thousand arguments. Each thread keeps
// the last answer it got for a slot of arguments (a small table indexed by
// the argument's bits) and gives it again for the same argument; anything
// else goes to the library's cos. Every result is the library's, bit for
// bit, so the files made are the same. Defined here, it is the cos the
// encoder binds to (kit_media's link options have a program take it in and
// export it), as with the cube root beside it.
#include <dlfcn.h>

#include <atomic>
#include <bit>
#include <cstdint>

namespace {

using CosineFunction = double (*)(double);

constexpr int kSlotBits = 11;

// A slot's argument is kept with its bits turned over by this mask, so the
// table's first state (every bit 0) stands for a NaN, which is never looked up.
constexpr uint64_t kUnused = 0x7ff8'0000'0000'0001ULL;

struct Slot {
    uint64_t turnedBits;
    double value;
};

// kit_media is loaded with the program, never opened later: its thread
// storage sits at a fixed place from each thread's own.
__attribute__((tls_model("initial-exec"))) thread_local Slot slots[1 << kSlotBits];

std::atomic<CosineFunction> systemCosine {nullptr};

// The next cos after this one: the C library's.
__attribute__((noinline)) double libraryCosine(double x)
{
    CosineFunction next = systemCosine.load(std::memory_order_acquire);
    if (!next) {
        next = reinterpret_cast<CosineFunction>(dlsym(RTLD_NEXT, "cos"));
        systemCosine.store(next, std::memory_order_release);
    }
    return next(x);
}

} // namespace

extern "C" __attribute__((visibility("default"))) double cos(double x) noexcept
{
    const uint64_t bits = std::bit_cast<uint64_t>(x);
    // Infinities and NaN go to the library, which also sets errno for them.
    if ((bits & 0x7ff0'0000'0000'0000ULL) == 0x7ff0'0000'0000'0000ULL)
        return libraryCosine(x);
    Slot& slot = slots[(bits * 0x9e37'79b9'7f4a'7c15ULL) >> (64 - kSlotBits)];
    if (slot.turnedBits == (bits ^ kUnused))
        return slot.value;
    const double value = libraryCosine(x);
    slot = {bits ^ kUnused, value};
    return value;
}
