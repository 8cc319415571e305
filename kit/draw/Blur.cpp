#include "kit/draw/Blur.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// The 32-byte steps are built for AVX2 beside the rest, and taken only where
// the processor has it.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KIT_BLUR_WIDE 1
#include <immintrin.h>
#define KIT_BLUR_WIDE_CODE __attribute__((target("avx2")))
#endif

namespace kit {

namespace {

#if defined(KIT_BLUR_WIDE)
// Sixteen bytes as sixteen 16-bit lanes.
KIT_BLUR_WIDE_CODE inline __m256i widened(const uint8_t* at)
{
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
}

// The rounded averages of sixteen sums (BoxBlur's `narrow` arithmetic).
KIT_BLUR_WIDE_CODE inline __m256i means(__m256i sums, __m256i halves, __m256i times, __m128i down)
{
    return _mm256_srl_epi16(_mm256_mulhi_epu16(_mm256_add_epi16(sums, halves), times), down);
}

// Two sets of sixteen averages as 32 bytes in order (packus works within
// each 128-bit half).
KIT_BLUR_WIDE_CODE inline __m256i packedInOrder(__m256i low, __m256i high)
{
    return _mm256_permute4x64_epi64(_mm256_packus_epi16(low, high), _MM_SHUFFLE(3, 1, 2, 0));
}

// A running total over four pixels of four 16-bit channels: each adds the
// one before, then the pair before.
KIT_BLUR_WIDE_CODE inline __m256i runningTotal(__m256i v)
{
    v = _mm256_add_epi16(v, _mm256_slli_si256(v, 8));
    const __m256i pairBefore = _mm256_permute4x64_epi64(v, _MM_SHUFFLE(1, 1, 1, 1));
    return _mm256_add_epi16(v, _mm256_blend_epi32(_mm256_setzero_si256(), pairBefore, 0xF0));
}

// One pixel's four channels in the lower 16-bit lanes.
KIT_BLUR_WIDE_CODE inline __m128i pixelLanes(const uint8_t* at)
{
    int32_t value;
    std::memcpy(&value, at, 4);
    return _mm_cvtepu8_epi16(_mm_cvtsi32_si128(value));
}
#endif

// The sliding sums run over whole rows at once, all channels together: the
// vertical pass then reads memory in order instead of one byte per row.
struct BoxBlur {
    int width = 0;
    int height = 0;
    int channels = 0;
    int radius = 0;
    std::vector<uint8_t> paddedRow; // one row as the horizontal pass reads it
    std::vector<uint8_t> ring; // the rows the vertical pass has written, as they were
    std::vector<int> sums;
    std::vector<uint16_t> narrowSums; // the same sums in 16 bits, where they fit
    std::vector<uint8_t> averages; // the rounded average of each possible sum
    // The same average in 16-bit arithmetic, sixteen bytes at a time: the
    // upper half of (sum + half) * multiplier, shifted down by `shift`. Used
    // only where that is exact for every sum a window of bytes can reach.
    bool narrow = false;
    bool wide = false; // the narrow steps 32 bytes at a time
    uint16_t half = 0;
    uint16_t multiplier = 0;
    int shift = 0;

    void prepare(BlurStep step)
    {
        const int window = 2 * radius + 1;
        // ceil(2^k / window) floors x / window exactly while x * window < 2^k,
        // x being at most the largest sum plus half a window.
        const uint64_t largest = 255 * uint64_t(window) + uint64_t(window / 2);
        int k = 16;
        while ((uint64_t(1) << k) <= largest * uint64_t(window))
            ++k;
        const uint64_t m = ((uint64_t(1) << k) + uint64_t(window) - 1) / uint64_t(window);
#if defined(__SSE2__)
        narrow = largest <= 0xffff && m <= 0xffff;
#endif
        half = static_cast<uint16_t>(window / 2);
        multiplier = static_cast<uint16_t>(m);
        shift = k - 16;
        wide = narrow && step == BlurStep::Bytes32 && blurStepAvailable(step);
        if (!narrow) {
            averages.resize(static_cast<size_t>(255 * window + 1));
            for (size_t sum = 0; sum < averages.size(); ++sum)
                averages[sum] = static_cast<uint8_t>((static_cast<int>(sum) + window / 2) / window);
        }
    }

    size_t rowBytes() const { return static_cast<size_t>(width) * static_cast<size_t>(channels); }
    uint8_t average(int sum) const
    {
        if (narrow)
            return static_cast<uint8_t>((static_cast<uint32_t>(sum + half) * multiplier) >> (16 + shift));
        return averages[static_cast<size_t>(sum)];
    }

    // Each row is copied with its border pixels repeated `radius + 1` times
    // on either side, so the window never needs a bounds check.
    void horizontal(uint8_t* data, int stride)
    {
        const int pad = radius + 1;
        paddedRow.resize(static_cast<size_t>(width + 2 * pad) * static_cast<size_t>(channels));
        for (int y = 0; y < height; ++y) {
            uint8_t* row = data + static_cast<std::ptrdiff_t>(y) * stride;
            for (int x = 0; x < pad; ++x) {
                std::memcpy(&paddedRow[static_cast<size_t>(x * channels)], row, static_cast<size_t>(channels));
                std::memcpy(&paddedRow[static_cast<size_t>((pad + width + x) * channels)], row + (width - 1) * channels,
                    static_cast<size_t>(channels));
            }
            std::memcpy(&paddedRow[static_cast<size_t>(pad * channels)], row, rowBytes());
            const uint8_t* padded = paddedRow.data() + pad * channels; // padded[x * channels] is pixel x
            switch (channels) {
            case 1:
                slide<1>(row, padded);
                break;
            case 2:
                slide<2>(row, padded);
                break;
            case 3:
                slide<3>(row, padded);
                break;
            default:
                if (narrow)
                    slidePixels(row, padded);
                else
                    slide<4>(row, padded);
                break;
            }
        }
    }

    // The window along one padded row. The channel count is a constant
    // here, so the sums stay in registers and the channels go together.
    template <int Channels>
    void slide(uint8_t* row, const uint8_t* padded) const
    {
        int sum[Channels] = {};
        for (int x = -radius; x <= radius; ++x)
            for (int c = 0; c < Channels; ++c)
                sum[c] += padded[x * Channels + c];
        for (int x = 0; x < width; ++x) {
            const uint8_t* entering = padded + (x + radius + 1) * Channels;
            const uint8_t* leaving = padded + (x - radius) * Channels;
            for (int c = 0; c < Channels; ++c) {
                row[x * Channels + c] = average(sum[c]);
                sum[c] += entering[c] - leaving[c];
            }
        }
    }

    // slide<4> with the four channels of a pixel side by side in 16 bits.
    void slidePixels(uint8_t* row, const uint8_t* padded) const
    {
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i halves = _mm_set1_epi16(static_cast<short>(half));
        const __m128i times = _mm_set1_epi16(static_cast<short>(multiplier));
        const __m128i down = _mm_cvtsi32_si128(shift);
        auto pixel = [&](const uint8_t* at) {
            int32_t value;
            std::memcpy(&value, at, 4);
            return _mm_unpacklo_epi8(_mm_cvtsi32_si128(value), zero);
        };
        // The pixels left of pixel 0 repeat it.
        __m128i sum = _mm_mullo_epi16(pixel(padded), _mm_set1_epi16(static_cast<short>(radius + 1)));
        for (int x = 1; x <= radius; ++x)
            sum = _mm_add_epi16(sum, pixel(padded + x * 4));
        int x = 0;
#if defined(KIT_BLUR_WIDE)
        if (wide)
            x = slideEights(row, padded, sum);
#endif
        for (; x < width; ++x) {
            const __m128i mean = _mm_srl_epi16(_mm_mulhi_epu16(_mm_add_epi16(sum, halves), times), down);
            const int32_t bytes = _mm_cvtsi128_si32(_mm_packus_epi16(mean, zero));
            std::memcpy(row + x * 4, &bytes, 4);
            sum = _mm_sub_epi16(_mm_add_epi16(sum, pixel(padded + (x + radius + 1) * 4)), pixel(padded + (x - radius) * 4));
        }
#else
        slide<4>(row, padded);
#endif
    }

#if defined(KIT_BLUR_WIDE)
    // Eight pixels of a row at a time: the window's sum at pixel x is the
    // sum at x - 1 plus what pixel x + radius brings less what pixel
    // x - radius - 1 takes away, so the eight sums are a running total of
    // those differences on top of the sum before them. 16-bit lanes wrap,
    // yet every sum they end on is a true one, below 2^16 (`narrow`).
    // Starts at pixel 0 with `sum` the window there; returns the pixel it
    // stopped at, with `sum` the window there.
    KIT_BLUR_WIDE_CODE int slideEights(uint8_t* row, const uint8_t* padded, __m128i& sum) const
    {
        const __m256i halves = _mm256_set1_epi16(static_cast<short>(half));
        const __m256i times = _mm256_set1_epi16(static_cast<short>(multiplier));
        const __m128i down = _mm_cvtsi32_si128(shift);
        // The window before pixel 0, in every pixel's place.
        __m256i before = _mm256_broadcastq_epi64(
            _mm_sub_epi16(sum, _mm_sub_epi16(pixelLanes(padded + radius * 4), pixelLanes(padded - (radius + 1) * 4))));
        int x = 0;
        for (; x + 8 <= width; x += 8) {
            const uint8_t* entering = padded + (x + radius) * 4;
            const uint8_t* leaving = padded + (x - radius - 1) * 4;
            __m256i low = runningTotal(_mm256_sub_epi16(widened(entering), widened(leaving)));
            __m256i high = runningTotal(_mm256_sub_epi16(widened(entering + 16), widened(leaving + 16)));
            high = _mm256_add_epi16(high, _mm256_permute4x64_epi64(low, _MM_SHUFFLE(3, 3, 3, 3)));
            // Only this addition waits on the eight before.
            const __m256i eight = _mm256_permute4x64_epi64(high, _MM_SHUFFLE(3, 3, 3, 3));
            low = _mm256_add_epi16(low, before);
            high = _mm256_add_epi16(high, before);
            before = _mm256_add_epi16(before, eight);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x * 4),
                packedInOrder(means(low, halves, times, down), means(high, halves, times, down)));
        }
        // The window at pixel x, from the one before it.
        sum = _mm_add_epi16(_mm256_castsi256_si128(before),
            _mm_sub_epi16(pixelLanes(padded + (x + radius) * 4), pixelLanes(padded + (x - radius - 1) * 4)));
        return x;
    }
#endif

    // Row y is written at step y, yet the window takes its first value away
    // only at step y + radius: the last radius + 1 rows are kept as they
    // were in a small ring, instead of a copy of the whole picture, whose
    // fresh pages cost more than the sums.
    void vertical(uint8_t* data, int stride)
    {
        const size_t bytes = rowBytes();
        const int kept = radius + 1;
        ring.resize(bytes * static_cast<size_t>(kept));
        auto row = [&](int y) { return data + static_cast<std::ptrdiff_t>(std::clamp(y, 0, height - 1)) * stride; };
        // The bytes of a row that go sixteen at a time, with 16-bit sums,
        // and the rest.
        const size_t sixteens = narrow ? bytes / 16 * 16 : 0;
        sums.assign(bytes, 0);
        narrowSums.assign(sixteens, 0);
        for (int y = -radius; y <= radius; ++y) {
            const uint8_t* in = row(y);
            addSixteens(in, sixteens);
            for (size_t i = sixteens; i < bytes; ++i)
                sums[i] += in[i];
        }
        for (int y = 0; y < height; ++y) {
            uint8_t* out = row(y);
            std::memcpy(ring.data() + bytes * static_cast<size_t>(y % kept), out, bytes);
            const bool last = y + 1 == height;
            // Rows below y are not written yet; row 0 stays in its slot
            // until every step that repeats it has passed.
            const uint8_t* entering = row(y + radius + 1);
            const uint8_t* leaving = ring.data() + bytes * static_cast<size_t>(std::max(0, y - radius) % kept);
            size_t done = 0;
#if defined(KIT_BLUR_WIDE)
            if (wide)
                done = stepThirtyTwos(out, entering, leaving, sixteens / 32 * 32);
#endif
            if (sixteens > done)
                stepSixteens(out, entering, leaving, done, sixteens);
            for (size_t i = sixteens; i < bytes; ++i) {
                out[i] = average(sums[i]);
                if (!last)
                    sums[i] += entering[i] - leaving[i];
            }
        }
    }

    // Adds the first `count` bytes of a row (a multiple of sixteen) to their sums.
    void addSixteens(const uint8_t* in, size_t count)
    {
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        uint16_t* at = narrowSums.data();
        for (size_t i = 0; i < count; i += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
            __m128i* low = reinterpret_cast<__m128i*>(at + i);
            __m128i* high = reinterpret_cast<__m128i*>(at + i + 8);
            _mm_storeu_si128(low, _mm_add_epi16(_mm_loadu_si128(low), _mm_unpacklo_epi8(bytes, zero)));
            _mm_storeu_si128(high, _mm_add_epi16(_mm_loadu_si128(high), _mm_unpackhi_epi8(bytes, zero)));
        }
#else
        (void)in, (void)count;
#endif
    }

    // Writes the averages of a row's bytes from `from` to `to` (a multiple
    // of sixteen apart) and moves their sums down a row.
    void stepSixteens(uint8_t* out, const uint8_t* entering, const uint8_t* leaving, size_t from, size_t to)
    {
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i halves = _mm_set1_epi16(static_cast<short>(half));
        const __m128i times = _mm_set1_epi16(static_cast<short>(multiplier));
        const __m128i down = _mm_cvtsi32_si128(shift);
        uint16_t* at = narrowSums.data();
        for (size_t i = from; i < to; i += 16) {
            __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i));
            __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i + 8));
            const __m128i averagesLow = _mm_srl_epi16(_mm_mulhi_epu16(_mm_add_epi16(low, halves), times), down);
            const __m128i averagesHigh = _mm_srl_epi16(_mm_mulhi_epu16(_mm_add_epi16(high, halves), times), down);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(averagesLow, averagesHigh));
            const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(entering + i));
            const __m128i gone = _mm_loadu_si128(reinterpret_cast<const __m128i*>(leaving + i));
            low = _mm_sub_epi16(_mm_add_epi16(low, _mm_unpacklo_epi8(in, zero)), _mm_unpacklo_epi8(gone, zero));
            high = _mm_sub_epi16(_mm_add_epi16(high, _mm_unpackhi_epi8(in, zero)), _mm_unpackhi_epi8(gone, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at + i), low);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at + i + 8), high);
        }
#else
        (void)out, (void)entering, (void)leaving, (void)from, (void)to;
#endif
    }

#if defined(KIT_BLUR_WIDE)
    // stepSixteens 32 bytes at a time, from the row's start; returns `count`.
    KIT_BLUR_WIDE_CODE size_t stepThirtyTwos(uint8_t* out, const uint8_t* entering, const uint8_t* leaving, size_t count)
    {
        const __m256i halves = _mm256_set1_epi16(static_cast<short>(half));
        const __m256i times = _mm256_set1_epi16(static_cast<short>(multiplier));
        const __m128i down = _mm_cvtsi32_si128(shift);
        uint16_t* at = narrowSums.data();
        for (size_t i = 0; i < count; i += 32) {
            __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + i));
            __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + i + 16));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                packedInOrder(means(low, halves, times, down), means(high, halves, times, down)));
            low = _mm256_sub_epi16(_mm256_add_epi16(low, widened(entering + i)), widened(leaving + i));
            high = _mm256_sub_epi16(_mm256_add_epi16(high, widened(entering + i + 16)), widened(leaving + i + 16));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(at + i), low);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(at + i + 16), high);
        }
        return count;
    }
#endif
};

} // namespace

bool blurStepAvailable(BlurStep step)
{
    if (step == BlurStep::Bytes16)
        return true;
#if defined(KIT_BLUR_WIDE)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
#else
    return false;
#endif
}

void blurPixels(uint8_t* data, int width, int height, int stride, int bytesPerPixel, int radius)
{
    blurPixels(data, width, height, stride, bytesPerPixel, radius, BlurStep::Bytes32);
}

void blurPixels(uint8_t* data, int width, int height, int stride, int bytesPerPixel, int radius, BlurStep step)
{
    if (!data || radius < 1 || width <= 0 || height <= 0 || bytesPerPixel < 1 || bytesPerPixel > 4)
        return;
    BoxBlur blur;
    blur.width = width;
    blur.height = height;
    blur.channels = bytesPerPixel;
    blur.radius = std::max(1, radius / 2);
    blur.prepare(step);
    for (int pass = 0; pass < 3; ++pass) {
        blur.horizontal(data, stride);
        blur.vertical(data, stride);
    }
}

} // namespace kit
