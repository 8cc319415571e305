#include "kit/media/PixelBuffer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using kit::PixelBuffer;
using kit::PixelBufferPool;
using kit::PixelBufferPtr;

namespace {

// Three pictures out at once, as a player's waiting pictures are.
constexpr int kOut = 3;

struct Taken {
    std::vector<PixelBufferPtr> buffers;
    std::set<const uint8_t*> memory;
};

// Takes kOut buffers of one size from the pool, checks each is laid out for
// that size and fills it wholly with `colour`.
Taken take(PixelBufferPool& pool, int width, int height, uint32_t colour, const std::string& step)
{
    Taken taken;
    for (int i = 0; i < kOut; ++i) {
        auto buffer = pool.makeBuffer(width, height);
        EXPECT_EQ(buffer->width(), width) << step;
        EXPECT_EQ(buffer->height(), height) << step;
        EXPECT_EQ(buffer->stride() % 64, 0) << step;
        EXPECT_GE(buffer->stride(), width * 4) << step;
        EXPECT_LT(buffer->stride(), width * 4 + 64) << step;
        buffer->fill(colour);
        taken.memory.insert(buffer->data());
        taken.buffers.push_back(std::move(buffer));
    }
    EXPECT_EQ(taken.memory.size(), size_t(kOut)) << step << ": one buffer handed out twice";
    return taken;
}

bool allFilledWith(const PixelBuffer& buffer, uint32_t colour)
{
    auto image = buffer.toImage();
    for (int y = 0; y < buffer.height(); ++y)
        for (int x = 0; x < buffer.width(); ++x)
            if (image->pixel(x, y) != colour)
                return false;
    return true;
}

} // namespace

// A view shrinking frame by frame, settling, then growing again, while one
// picture stays on screen throughout.
TEST(PixelBufferPool, PicturesOfAShrinkingViewReuseTheMemoryOfLargerOnes)
{
    PixelBufferPool pool(0, 0);
    auto showing = pool.makeBuffer(640, 360);
    showing->fill(0xFF102030);

    Taken large = take(pool, 1536, 864, 0xFF0000FF, "the first size");
    std::vector<std::weak_ptr<PixelBuffer>> largeOnes(large.buffers.begin(), large.buffers.end());
    large.buffers.clear();

    struct Step {
        int width, height;
        bool sameMemory; // the large buffers taken in, nothing new made
    };
    const Step shrink[] = {{1536, 864, true}, {1480, 833, true}, {1301, 732, true}, {1024, 576, true},
        {777, 437, true}, {768, 432, true}, {17, 9, true}};
    for (const auto& [width, height, sameMemory] : shrink) {
        const std::string step = std::to_string(width) + "x" + std::to_string(height);
        Taken now = take(pool, width, height, 0xFF00FF00, step);
        EXPECT_EQ(now.memory == large.memory, sameMemory) << step;
        EXPECT_FALSE(now.memory.contains(showing->data())) << step << ": the picture on screen handed out";
        for (const auto& buffer : now.buffers)
            EXPECT_TRUE(allFilledWith(*buffer, 0xFF00FF00)) << step;
    }
    EXPECT_TRUE(allFilledWith(*showing, 0xFF102030)) << "the picture on screen was written over";

    // Settled at one size: the large buffers give way to ones of its size, one each.
    for (int turn = 0; turn < 40; ++turn)
        take(pool, 768, 432, 0xFF00FF00, "settled " + std::to_string(turn));
    for (const auto& weak : largeOnes)
        EXPECT_TRUE(weak.expired()) << "a buffer four times the size kept after the view settled";
    Taken settled = take(pool, 768, 432, 0xFF00FF00, "settled");
    std::vector<std::weak_ptr<PixelBuffer>> settledOnes(settled.buffers.begin(), settled.buffers.end());
    const auto settledMemory = settled.memory;
    settled.buffers.clear();
    EXPECT_EQ(take(pool, 760, 430, 0xFF00FF00, "a little smaller").memory, settledMemory)
        << "the settled size's buffers taken in";

    // Growing: new buffers in place of the small ones, not beside them.
    Taken grown = take(pool, 1536, 864, 0xFFFF0000, "grown");
    for (const auto& weak : settledOnes)
        EXPECT_TRUE(weak.expired()) << "a buffer too small to use kept beside the new ones";
    EXPECT_TRUE(allFilledWith(*showing, 0xFF102030)) << "the picture on screen was written over";
}

// A pool of one size hands back the buffers it made once they are let go.
TEST(PixelBufferPool, APoolOfOneSizeHandsBackItsBuffers)
{
    PixelBufferPool pool(64, 48);
    auto first = pool.makeBuffer();
    const uint8_t* memory = first->data();
    auto second = pool.makeBuffer();
    EXPECT_NE(second->data(), memory);
    first.reset();
    auto again = pool.makeBuffer();
    EXPECT_EQ(again->data(), memory);
    EXPECT_EQ(again->width(), 64);
    EXPECT_EQ(again->height(), 48);
}
