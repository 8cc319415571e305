#include "kit/image/detail/OpaqueRows.h"

#include <cstring>

// The shuffle is built beside the plain loop and taken only where the
// processor has SSSE3.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KIT_SPREAD_SHUFFLE 1
#include <immintrin.h>
#endif

namespace kit::image_detail {

namespace {

inline void spreadOne(const uint8_t* rgb, uint8_t* argb)
{
    const uint32_t pixel = 0xff000000u | uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
    std::memcpy(argb, &pixel, 4);
}

#if defined(KIT_SPREAD_SHUFFLE)
#define KIT_SPREAD_SHUFFLE_CODE __attribute__((target("ssse3")))

// Four pixels: 16 bytes are loaded for the 12 they use.
KIT_SPREAD_SHUFFLE_CODE inline void spreadFour(const uint8_t* rgb, uint8_t* argb, __m128i order, __m128i alpha)
{
    const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgb));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(argb), _mm_or_si128(_mm_shuffle_epi8(in, order), alpha));
}

// Four pixels a shuffle, stopping while the four after them still lie in
// the row (each load reads past its own pixels); the caller spreads what is
// left one by one. Gives how many were spread.
KIT_SPREAD_SHUFFLE_CODE size_t spreadShuffled(const uint8_t* rgb, size_t count, uint8_t* argb)
{
    const __m128i order = _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xff000000u));
    size_t i = 0;
    for (; i + 18 <= count; i += 16)
        for (size_t step = 0; step < 16; step += 4)
            spreadFour(rgb + (i + step) * 3, argb + (i + step) * 4, order, alpha);
    for (; i + 6 <= count; i += 4)
        spreadFour(rgb + i * 3, argb + i * 4, order, alpha);
    return i;
}
#endif

} // namespace

void spreadRGB(const uint8_t* rgb, size_t count, uint8_t* argb)
{
    size_t i = 0;
#if defined(KIT_SPREAD_SHUFFLE)
    static const bool shuffle = __builtin_cpu_supports("ssse3");
    if (shuffle)
        i = spreadShuffled(rgb, count, argb);
#endif
    for (; i < count; ++i)
        spreadOne(rgb + i * 3, argb + i * 4);
}

} // namespace kit::image_detail
