#include "kit/draw/Blur.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kit {

namespace {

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
    uint16_t half = 0;
    uint16_t multiplier = 0;
    int shift = 0;

    void prepare()
    {
        const int window = 2 * radius + 1;
        averages.resize(static_cast<size_t>(255 * window + 1));
        for (size_t sum = 0; sum < averages.size(); ++sum)
            averages[sum] = static_cast<uint8_t>((static_cast<int>(sum) + window / 2) / window);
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
    }

    size_t rowBytes() const { return static_cast<size_t>(width) * static_cast<size_t>(channels); }
    uint8_t average(int sum) const { return averages[static_cast<size_t>(sum)]; }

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
        __m128i sum = zero;
        for (int x = -radius; x <= radius; ++x)
            sum = _mm_add_epi16(sum, pixel(padded + x * 4));
        for (int x = 0; x < width; ++x) {
            const __m128i mean = _mm_srl_epi16(_mm_mulhi_epu16(_mm_add_epi16(sum, halves), times), down);
            const int32_t bytes = _mm_cvtsi128_si32(_mm_packus_epi16(mean, zero));
            std::memcpy(row + x * 4, &bytes, 4);
            sum = _mm_sub_epi16(_mm_add_epi16(sum, pixel(padded + (x + radius + 1) * 4)), pixel(padded + (x - radius) * 4));
        }
#else
        slide<4>(row, padded);
#endif
    }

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
        sums.assign(bytes, 0);
        for (int y = -radius; y <= radius; ++y) {
            const uint8_t* in = row(y);
            for (size_t i = 0; i < bytes; ++i)
                sums[i] += in[i];
        }
        // The bytes of a row that go sixteen at a time, and the rest.
        size_t sixteens = 0;
        if (narrow) {
            sixteens = bytes / 16 * 16;
            narrowSums.assign(sums.begin(), sums.begin() + static_cast<std::ptrdiff_t>(sixteens));
        }
        for (int y = 0; y < height; ++y) {
            uint8_t* out = row(y);
            std::memcpy(ring.data() + bytes * static_cast<size_t>(y % kept), out, bytes);
            const bool last = y + 1 == height;
            // Rows below y are not written yet; row 0 stays in its slot
            // until every step that repeats it has passed.
            const uint8_t* entering = row(y + radius + 1);
            const uint8_t* leaving = ring.data() + bytes * static_cast<size_t>(std::max(0, y - radius) % kept);
            if (sixteens > 0)
                stepSixteens(out, entering, leaving, sixteens);
            for (size_t i = sixteens; i < bytes; ++i) {
                out[i] = average(sums[i]);
                if (!last)
                    sums[i] += entering[i] - leaving[i];
            }
        }
    }

    // Writes the averages of the first `count` bytes of a row (a multiple
    // of sixteen) and moves their sums down a row.
    void stepSixteens(uint8_t* out, const uint8_t* entering, const uint8_t* leaving, size_t count)
    {
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i halves = _mm_set1_epi16(static_cast<short>(half));
        const __m128i times = _mm_set1_epi16(static_cast<short>(multiplier));
        const __m128i down = _mm_cvtsi32_si128(shift);
        uint16_t* at = narrowSums.data();
        for (size_t i = 0; i < count; i += 16) {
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
        (void)out, (void)entering, (void)leaving, (void)count;
#endif
    }
};

} // namespace

void blurPixels(uint8_t* data, int width, int height, int stride, int bytesPerPixel, int radius)
{
    if (!data || radius < 1 || width <= 0 || height <= 0 || bytesPerPixel < 1 || bytesPerPixel > 4)
        return;
    BoxBlur blur;
    blur.width = width;
    blur.height = height;
    blur.channels = bytesPerPixel;
    blur.radius = std::max(1, radius / 2);
    blur.prepare();
    for (int pass = 0; pass < 3; ++pass) {
        blur.horizontal(data, stride);
        blur.vertical(data, stride);
    }
}

} // namespace kit
