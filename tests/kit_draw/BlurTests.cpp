#include "kit/draw/Blur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// The blur as written down: three passes of a box `radius / 2` wide each
// way, across then down, edges repeated, each average rounded to nearest.
std::vector<uint8_t> plainBlur(std::vector<uint8_t> pixels, int width, int height, int stride, int channels, int radius)
{
    const int box = std::max(1, radius / 2), window = 2 * box + 1;
    auto at = [&](const std::vector<uint8_t>& from, int x, int y, int c) {
        return from[size_t(std::clamp(y, 0, height - 1)) * size_t(stride) + size_t(std::clamp(x, 0, width - 1) * channels + c)];
    };
    for (int pass = 0; pass < 3; ++pass)
        for (bool across : { true, false }) {
            auto from = pixels;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    for (int c = 0; c < channels; ++c) {
                        int sum = 0;
                        for (int d = -box; d <= box; ++d)
                            sum += across ? at(from, x + d, y, c) : at(from, x, y + d, c);
                        pixels[size_t(y) * size_t(stride) + size_t(x * channels + c)] = uint8_t((sum + window / 2) / window);
                    }
        }
    return pixels;
}

// Every channel count the blur takes, rows with room after them (which it
// must leave alone), radii from the smallest up to wider than the picture,
// and pictures from one row to many times the box high, so the rows the
// downward pass keeps are used again and again. Bright pictures bring the
// sums near their largest, where a rounded average is easiest to get wrong,
// and rows long enough to be taken sixteen or 32 bytes (eight pixels) at a
// time have a remainder, or none. Every step width the processor has gives
// the same pixels.
TEST(Blur, GivesThePlainBoxBlurForEveryChannelCount)
{
    struct Size {
        int width, height;
    };
    enum class Fill { Any, Bright, White };
    std::mt19937 random(7);
    std::vector<kit::BlurStep> steps;
    for (auto step : { kit::BlurStep::Bytes16, kit::BlurStep::Bytes32 })
        if (kit::blurStepAvailable(step))
            steps.push_back(step);
    for (Fill fill : { Fill::Any, Fill::Bright, Fill::White })
        for (Size size : { Size { 23, 17 }, Size { 1, 1 }, Size { 6, 1 }, Size { 1, 9 }, Size { 9, 2 }, Size { 11, 97 }, Size { 41, 35 },
                 Size { 64, 5 } })
            for (int channels = 1; channels <= 4; ++channels)
                for (int radius : { 1, 4, 9, 40, 101, 255, 300 }) {
                    const int width = size.width, height = size.height, stride = width * channels + 5;
                    std::vector<uint8_t> pixels(size_t(stride) * height);
                    for (auto& byte : pixels)
                        byte = fill == Fill::White ? 255 : fill == Fill::Bright ? uint8_t(255 - random() % 3) : uint8_t(random());
                    auto expected = plainBlur(pixels, width, height, stride, channels, radius);
                    for (auto step : steps) {
                        auto blurred = pixels;
                        kit::blurPixels(blurred.data(), width, height, stride, channels, radius, step);
                        EXPECT_EQ(blurred, expected) << width << "x" << height << ", " << channels << " channels, radius " << radius
                                                     << ", fill " << int(fill) << ", " << (step == kit::BlurStep::Bytes32 ? 32 : 16)
                                                     << "-byte steps";
                    }
                    // The blur as drawing calls it.
                    kit::blurPixels(pixels.data(), width, height, stride, channels, radius);
                    EXPECT_EQ(pixels, expected) << width << "x" << height << ", " << channels << " channels, radius " << radius
                                                << ", fill " << int(fill);
                }
}

} // namespace
