// Animated GIFs: every frame decodes with its own delay, and an image view
// shows each one for that long on the run loop's clock.
#include "kit/draw/Drawing.h"
#include "kit/draw/Renderer.h"
#include "kit/image/AnimatedImage.h"
#include "kit/ui/ImageView.h"

#include "kit/testing/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t frameRed = 0xffff0000, frameGreen = 0xff00ff00, frameBlue = 0xff0000ff;

// A 1×1 GIF of three frames (red 100 ms, green 200 ms, blue 300 ms) over a
// four-colour palette; each frame's LZW data is clear, the index, end.
std::string threeFrameGif()
{
    std::string gif = "GIF89a";
    gif += std::string("\x01\x00\x01\x00\x81\x00\x00", 7);
    gif += std::string("\xff\x00\x00\x00\xff\x00\x00\x00\xff\x00\x00\x00", 12);
    gif += std::string("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    const unsigned char delays[] = { 10, 20, 30 };
    for (unsigned char index = 0; index < 3; ++index) {
        gif += std::string("\x21\xf9\x04\x04", 4);
        gif += static_cast<char>(delays[index]);
        gif += std::string("\x00\x00\x00", 3);
        gif += std::string("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02", 12);
        gif += static_cast<char>(0x44 | (index << 3));
        gif += std::string("\x01\x00", 2);
    }
    gif += ';';
    return gif;
}

class AnimatedImageTest : public kit::testing::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        kit::installDrawing();
    }
    uint32_t shown(kit::View& view) { return kit::Renderer::renderView(view, 1.0)->pixel(5, 5); }
};

} // namespace

TEST_F(AnimatedImageTest, DecodesEveryFrameWithItsDelay)
{
    auto picture = kit::decodeAnimatedImage(threeFrameGif());
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->frames.size(), 3u);
    const uint32_t colours[] = { frameRed, frameGreen, frameBlue };
    const double delays[] = { 0.1, 0.2, 0.3 };
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(picture->frames[i]->pixel(0, 0), colours[i]) << i;
        EXPECT_DOUBLE_EQ(picture->frameDurations[i], delays[i]) << i;
    }
    EXPECT_DOUBLE_EQ(picture->duration(), 0.6);
    EXPECT_FALSE(kit::decodeAnimatedImage(threeFrameGif().substr(0, 30))) << "a cut-off file is refused";
    EXPECT_FALSE(kit::decodeAnimatedImage("GIF89a"));
}

TEST_F(AnimatedImageTest, ImageViewShowsEachFrameForItsTimeAndLoops)
{
    auto picture = kit::decodeAnimatedImage(threeFrameGif());
    ASSERT_TRUE(picture);
    auto view = std::make_shared<kit::ImageView>(kit::Rect { 0, 0, 10, 10 });
    view->setAnimatedImage(*picture);
    EXPECT_TRUE(view->isAnimating());
    struct Step {
        double advance;
        uint32_t colour;
    };
    const Step steps[] = { { 0, frameRed }, { 0.09, frameRed }, { 0.02, frameGreen }, { 0.18, frameGreen }, { 0.02, frameBlue },
        { 0.28, frameBlue }, { 0.02, frameRed } };
    double at = 0;
    for (const auto& step : steps) {
        runFor(step.advance);
        at += step.advance;
        EXPECT_EQ(shown(*view), step.colour) << "at " << at << " s";
    }
    // The view wakes the run loop at each change, so a window redraws then.
    view->layer().clearNeedsDisplay();
    runFor(0.095);
    EXPECT_TRUE(view->layer().needsDisplay()) << "the change to green asks for a redraw";

    view->stopAnimating();
    runFor(0.2);
    EXPECT_EQ(shown(*view), frameRed) << "a stopped view shows the first frame";
}
