// What a person sees while views animate: the renderer draws presentation
// values and running transitions at the run loop's (manual) clock.
#include "kit/draw/Drawing.h"
#include "kit/draw/Renderer.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

#include "kit/testing/TestEnvironment.h"

namespace {

using kit::Color;
using kit::Rect;
using kit::View;

// Pixels read as 0xAARRGGBB, so channel() takes red at shift 16, green at 8 and blue at 0.
constexpr uint32_t animRed = 0xffff0000, animBlue = 0xff0000ff, animWhite = 0xffffffff;

int channel(uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xff); }

class AnimationRenderTest : public kit::testing::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        kit::installDrawing();
        window = std::make_shared<kit::Window>(Rect { 0, 0, 100, 100 });
        // The white backdrop is what shows wherever a view is transparent or off screen, so the
        // tests compare against animWhite.
        window->setBackgroundColor(Color::white());
    }
    std::shared_ptr<View> add(Rect frame, Color background)
    {
        auto view = std::make_shared<View>(frame);
        view->setBackgroundColor(background);
        window->addSubview(view);
        return view;
    }
    // Each call renders the whole window afresh at scale 1, so view coordinates are pixel
    // coordinates and the result follows the clock as runFor() left it.
    uint32_t pixelAt(int x, int y) { return kit::Renderer::renderView(*window, 1.0)->pixel(x, y); }
    std::shared_ptr<kit::Window> window;
};

TEST_F(AnimationRenderTest, FadeAfterADelayStaysVisibleUntilItRuns)
{
    auto card = add({ 10, 10, 40, 40 }, Color::fromRGB(0xff0000));
    // The fade lasts 2 s after a delay of 1 s, so it runs from 1 s to 3 s on the clock.
    View::animate(2, 1, kit::AnimationOptions::CurveLinear, [&] { card->setAlpha(0); });
    runFor(0.5);
    EXPECT_EQ(pixelAt(30, 30), animRed) << "the delay has not passed";
    runFor(1.5); // half way through the fade
    // At 2 s alpha is 0.5: green goes from 0 to about 0.5 × 255 = 128, while red stays 255 because
    // card and backdrop both have it full.
    uint32_t half = pixelAt(30, 30);
    EXPECT_EQ(channel(half, 16), 255);
    EXPECT_NEAR(channel(half, 8), 128, 3) << "red over white at half alpha";
    runFor(1.1);
    EXPECT_EQ(pixelAt(30, 30), animWhite);
}

TEST_F(AnimationRenderTest, SlidingViewIsDrawnWhereItIsNow)
{
    auto panel = add({ -50, 0, 50, 100 }, Color::fromRGB(0x0000ff));
    View::animate(1, 0, kit::AnimationOptions::CurveLinear, [&] { panel->setFrame({ 0, 0, 50, 100 }); });
    EXPECT_EQ(pixelAt(10, 50), animWhite) << "at the start the panel is still off screen";
    // Half way the panel's left edge is at -25, so it covers x up to 25: 10 is blue and 40 still
    // white.
    runFor(0.5);
    EXPECT_EQ(pixelAt(10, 50), animBlue);
    EXPECT_EQ(pixelAt(40, 50), animWhite) << "half of it is in";
    runFor(0.6);
    EXPECT_EQ(pixelAt(40, 50), animBlue);
}

TEST_F(AnimationRenderTest, CrossFadeDrawsOldAndNewThenEnds)
{
    auto card = add({ 0, 0, 100, 100 }, Color::fromRGB(0xff0000));
    View::transition(*card, 1, kit::AnimationOptions::TransitionCrossDissolve,
        [&] { card->setBackgroundColor(Color::fromRGB(0x0000ff)); });
    EXPECT_EQ(pixelAt(50, 50), animRed) << "the old contents at the start";
    runFor(0.5);
    uint32_t middle = pixelAt(50, 50);
    // An even mix gives about 128 each; the loose bound of 60 asks only that both colours show,
    // whatever the easing.
    EXPECT_GT(channel(middle, 16), 60);
    EXPECT_GT(channel(middle, 0), 60) << "both old and new show half way";
    runFor(0.6);
    EXPECT_EQ(pixelAt(50, 50), animBlue);
    EXPECT_TRUE(card->layer().transitions().empty());
}

TEST_F(AnimationRenderTest, PushSlidesTheNewContentsInFromTheRight)
{
    auto card = add({ 0, 0, 100, 100 }, Color::fromRGB(0xff0000));
    kit::Transition push;
    push.type = kit::Transition::Type::Push;
    push.subtype = kit::Transition::Subtype::FromRight;
    push.duration = 1;
    // Added while the card is still red, so red is the old contents and the blue set next is the
    // new.
    card->layer().addTransition(push);
    card->setBackgroundColor(Color::fromRGB(0x0000ff));
    // Half way the seam between old and new is at x = 50, with 20 and 80 well clear on either
    // side.
    runFor(0.5); // ease in/out: half way
    EXPECT_EQ(pixelAt(20, 50), animRed) << "the old contents leave to the left";
    EXPECT_EQ(pixelAt(80, 50), animBlue) << "the new contents come from the right";
    runFor(0.6);
    EXPECT_EQ(pixelAt(20, 50), animBlue);
}

} // namespace
