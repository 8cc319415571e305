#include "kit/media/detail/LargestMagnitude.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kit::media_detail {

float largestMagnitude(const float* samples, std::size_t count, float floor)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    // One running maximum would wait on the last at every sample (an hour
    // of stereo is 318 million of them): four sets of four lanes run side
    // by side instead. The maximum is the same whichever order it is taken
    // in; maxps gives its second operand when the first is not a number,
    // so such a sample is passed over as in the scalar loop.
    if (count >= 16) {
        const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
        __m128 a = _mm_set1_ps(floor), b = a, c = a, d = a;
        for (; i + 16 <= count; i += 16) {
            a = _mm_max_ps(_mm_and_ps(_mm_loadu_ps(samples + i), magnitude), a);
            b = _mm_max_ps(_mm_and_ps(_mm_loadu_ps(samples + i + 4), magnitude), b);
            c = _mm_max_ps(_mm_and_ps(_mm_loadu_ps(samples + i + 8), magnitude), c);
            d = _mm_max_ps(_mm_and_ps(_mm_loadu_ps(samples + i + 12), magnitude), d);
        }
        float lanes[4];
        _mm_storeu_ps(lanes, _mm_max_ps(_mm_max_ps(a, b), _mm_max_ps(c, d)));
        for (float lane : lanes)
            floor = std::max(floor, lane);
    }
#endif
    for (; i < count; ++i)
        floor = std::max(floor, std::fabs(samples[i]));
    return floor;
}

} // namespace kit::media_detail
