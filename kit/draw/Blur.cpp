#include "kit/draw/Blur.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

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
    std::vector<uint8_t> averages; // the rounded average of each possible sum

    void prepare()
    {
        const int window = 2 * radius + 1;
        averages.resize(static_cast<size_t>(255 * window + 1));
        for (size_t sum = 0; sum < averages.size(); ++sum)
            averages[sum] = static_cast<uint8_t>((static_cast<int>(sum) + window / 2) / window);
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
        for (int y = 0; y < height; ++y) {
            uint8_t* out = row(y);
            std::memcpy(ring.data() + bytes * static_cast<size_t>(y % kept), out, bytes);
            if (y + 1 == height) {
                for (size_t i = 0; i < bytes; ++i)
                    out[i] = average(sums[i]);
                break;
            }
            // Rows below y are not written yet; row 0 stays in its slot
            // until every step that repeats it has passed.
            const uint8_t* entering = row(y + radius + 1);
            const uint8_t* leaving = ring.data() + bytes * static_cast<size_t>(std::max(0, y - radius) % kept);
            for (size_t i = 0; i < bytes; ++i) {
                out[i] = average(sums[i]);
                sums[i] += entering[i] - leaving[i];
            }
        }
    }
};

} // namespace

void blurPixels(uint8_t* data, int width, int height, int stride, int bytesPerPixel, int radius)
{
    if (!data || radius < 1 || width <= 0 || height <= 0 || bytesPerPixel < 1 || bytesPerPixel > 4)
        return;
    BoxBlur blur { width, height, bytesPerPixel, std::max(1, radius / 2), {}, {}, {}, {} };
    blur.prepare();
    for (int pass = 0; pass < 3; ++pass) {
        blur.horizontal(data, stride);
        blur.vertical(data, stride);
    }
}

} // namespace kit
