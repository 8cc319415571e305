#include "kit/draw/Blur.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace kit {

namespace {

// One box pass over `count` samples `step` bytes apart, for each channel.
void boxPass(uint8_t* start, int count, int step, int channels, int radius, std::vector<int>& scratch)
{
    scratch.resize(static_cast<size_t>(count));
    int window = 2 * radius + 1;
    for (int c = 0; c < channels; ++c) {
        for (int i = 0; i < count; ++i)
            scratch[static_cast<size_t>(i)] = start[static_cast<std::ptrdiff_t>(i) * step + c];
        auto at = [&](int i) { return scratch[static_cast<size_t>(std::clamp(i, 0, count - 1))]; };
        int sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += at(i);
        for (int i = 0; i < count; ++i) {
            start[static_cast<std::ptrdiff_t>(i) * step + c] = static_cast<uint8_t>((sum + window / 2) / window);
            sum += at(i + radius + 1) - at(i - radius);
        }
    }
}

} // namespace

void blurPixels(uint8_t* data, int width, int height, int stride, int bytesPerPixel, int radius)
{
    if (!data || radius < 1 || width <= 0 || height <= 0)
        return;
    int boxRadius = std::max(1, radius / 2);
    std::vector<int> scratch;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y)
            boxPass(data + static_cast<std::ptrdiff_t>(y) * stride, width, bytesPerPixel, bytesPerPixel, boxRadius, scratch);
        for (int x = 0; x < width; ++x)
            boxPass(data + static_cast<std::ptrdiff_t>(x) * bytesPerPixel, height, stride, bytesPerPixel, boxRadius, scratch);
    }
}

} // namespace kit
