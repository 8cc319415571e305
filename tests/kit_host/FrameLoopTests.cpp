// The host's turns: the whole window drawn after loud work, only a view's
// part of it after a quiet change that view named, nothing after a quiet
// turn that changed nothing. Judged by the pixels of the kept picture.
#include "kit/host/FrameLoop.h"

#include "kit/base/RunLoop.h"
#include "kit/draw/Drawing.h"
#include "kit/draw/GraphicsContext.h"
#include "kit/draw/ImageDrawing.h"
#include "kit/draw/Renderer.h"
#include "kit/image/Image.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Application.h"
#include "kit/ui/VisualEffectView.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScreenUpdates.h"
#include "kit/ui/Window.h"

#include "kit/testing/TestEnvironment.h"

#include <cairo.h>

#include <cstring>

namespace {

constexpr uint32_t red = 0xffff0000, green = 0xff00ff00, blue = 0xff0000ff;

class FrameLoopTest : public kit::testing::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        kit::installDrawing();
        window = std::make_shared<kit::Window>(kit::Screen::main().bounds());
        window->setBackgroundColor(kit::Color::fromRGB(0x00ff00));
        swatch = std::make_shared<kit::View>(kit::Rect { 100, 100, 50, 50 });
        swatch->setBackgroundColor(kit::Color::fromRGB(0xff0000));
        window->addSubview(swatch);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        kit::Application::reset();
        AppTest::TearDown();
    }
    // One turn of the loop after `seconds` of the clock: whether it drew, and what changed.
    bool turn(double seconds, kit::Rect& changed)
    {
        clock->advance(seconds);
        if (!loop.runTurn())
            return false;
        picture = loop.drawFrame(2, &changed);
        return true;
    }

    std::shared_ptr<kit::Window> window;
    std::shared_ptr<kit::View> swatch;
    kit::FrameLoop loop;
    std::shared_ptr<const kit::Image> picture;
};

TEST_F(FrameLoopTest, AQuietChangeRedrawsOnlyTheViewItNamed)
{
    kit::Rect changed;
    ASSERT_TRUE(turn(0, changed));
    EXPECT_EQ(changed, kit::Rect(0, 0, 750, 1334)) << "the first frame is whole";
    EXPECT_EQ(picture->pixel(250, 250), red);

    // A quiet timer recolours the swatch and names it; the window's own
    // colour changes too, unannounced, outside any turn.
    auto quiet = kit::Timer::scheduledQuiet(0.1, false, [&](kit::Timer&) {
        swatch->setBackgroundColor(kit::Color::fromRGB(0x0000ff));
        kit::ScreenUpdates::contentsChanged(*swatch);
    });
    window->setBackgroundColor(kit::Color::fromRGB(0xffffff));
    ASSERT_TRUE(turn(0.1, changed));
    EXPECT_EQ(changed, kit::Rect(200, 200, 100, 100)) << "the swatch's pixels alone";
    EXPECT_EQ(picture->pixel(250, 250), blue);
    EXPECT_EQ(picture->pixel(400, 400), green) << "the rest of the last frame stays";

    // A quiet timer that changes nothing draws nothing.
    auto idle = kit::Timer::scheduledQuiet(0.1, false, [](kit::Timer&) { });
    EXPECT_FALSE(turn(0.1, changed));

    // Loud work draws the whole window.
    kit::mainQueue().async([] { });
    ASSERT_TRUE(turn(0, changed));
    EXPECT_EQ(changed, kit::Rect(0, 0, 750, 1334));
    EXPECT_EQ(picture->pixel(400, 400), 0xffffffffu);
    EXPECT_EQ(picture->pixel(250, 250), blue);
}

// A named view under another one: its part is drawn with what lies over it.
TEST_F(FrameLoopTest, AViewsPartIsDrawnWithWhatLiesOverIt)
{
    auto over = std::make_shared<kit::View>(kit::Rect { 120, 120, 10, 10 });
    over->setBackgroundColor(kit::Color::fromRGB(0x00ff00));
    window->addSubview(over);
    kit::Rect changed;
    ASSERT_TRUE(turn(0, changed));
    auto quiet = kit::Timer::scheduledQuiet(0.1, false, [&](kit::Timer&) {
        swatch->setBackgroundColor(kit::Color::fromRGB(0x0000ff));
        kit::ScreenUpdates::contentsChanged(*swatch);
    });
    ASSERT_TRUE(turn(0.1, changed));
    EXPECT_EQ(picture->pixel(210, 210), blue);
    EXPECT_EQ(picture->pixel(250, 250), green) << "the view over it is drawn again on top";
}

// A view that counts how often it is drawn.
class CountedView : public kit::View {
public:
    using kit::View::View;
    void draw(kit::GraphicsContext& context, const kit::Rect& rect) override
    {
        ++draws;
        cairo_set_source_rgb(context.cairo(), 0.2, 0.4, 0.6);
        cairo_rectangle(context.cairo(), rect.x() + 10, rect.y() + 10, 30, 30);
        cairo_fill(context.cairo());
    }
    bool hasCustomDrawing() const override { return true; }
    int draws = 0;
};

// The window drawn whole, as a first frame draws it.
std::shared_ptr<kit::Image> drawnWhole(const kit::Window& window, const kit::Image& like)
{
    auto picture = std::make_shared<kit::Image>(like.pixelWidth(), like.pixelHeight(), like.scale());
    kit::drawIntoPixels(picture->data(), picture->pixelWidth(), picture->pixelHeight(), picture->stride(),
        [&](cairo_t* cr) {
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_paint(cr);
            cairo_scale(cr, like.scale(), like.scale());
            kit::GraphicsContext context(cr, like.scale());
            kit::Renderer::drawView(window, context);
        });
    return picture;
}

bool samePixels(const kit::Image& a, const kit::Image& b)
{
    return a.pixelWidth() == b.pixelWidth() && a.pixelHeight() == b.pixelHeight()
        && std::memcmp(a.data(), b.data(), size_t(a.stride()) * size_t(a.pixelHeight())) == 0;
}

// A player shrinking to its corner over a screen: what lies beneath it is
// drawn once for the animation, every frame still shows what drawing the
// whole window shows (a blur and a turning spinner beneath, a fading part
// inside, a bordered parent, a view over it), and loud work beneath shows
// on the next frame.
TEST_F(FrameLoopTest, AnAnimationOverAStillScreenDrawsOnlyWhatMoves)
{
    auto screen = std::make_shared<CountedView>(kit::Rect { 0, 0, 375, 667 });
    screen->setBackgroundColor(kit::Color::fromRGB(0xeeeeee));
    window->insertSubview(screen, 0);
    auto blur = std::make_shared<kit::VisualEffectView>();
    blur->setFrame({ 20, 300, 150, 100 });
    screen->addSubview(blur);
    auto spinner = std::make_shared<kit::ActivityIndicatorView>(kit::ActivityIndicatorView::Style::Large);
    spinner->setCenter({ 300, 500 });
    spinner->color = kit::Color::fromRGB(0x3366ff);
    screen->addSubview(spinner);
    spinner->startAnimating();
    auto holder = std::make_shared<kit::View>(kit::Rect { 0, 0, 375, 667 });
    holder->layer().borderWidth = 3;
    holder->layer().borderColor = kit::Color::fromRGB(0xff00ff);
    window->addSubview(holder);
    auto player = std::make_shared<kit::View>(kit::Rect { 0, 0, 375, 400 });
    player->setBackgroundColor(kit::Color::black());
    holder->addSubview(player);
    auto details = std::make_shared<kit::View>(kit::Rect { 0, 211, 375, 189 });
    details->setBackgroundColor(kit::Color::fromRGB(0xffffff));
    player->addSubview(details);
    auto over = std::make_shared<kit::View>(kit::Rect { 300, 20, 40, 40 });
    over->setBackgroundColor(kit::Color::fromRGB(0x0000ff));
    holder->addSubview(over);

    // A frame on every turn while it animates.
    kit::FrameLoop frames(0);
    auto frame = [&](double seconds) {
        clock->advance(seconds);
        if (!frames.runTurn())
            return false;
        picture = frames.drawFrame(2);
        return true;
    };
    ASSERT_TRUE(frame(0));
    kit::View::animate(0.3, [&] {
        player->setTransform(kit::AffineTransform::scale(0.5, 0.5));
        details->setAlpha(0);
    });
    int count = 0, screenDraws = 0;
    for (double at = 0; at < 0.35; at += 1.0 / 60) {
        const int drawn = screen->draws;
        if (!frame(1.0 / 60))
            continue;
        ++count;
        screenDraws += screen->draws - drawn;
        ASSERT_TRUE(samePixels(*picture, *drawnWhole(*window, *picture))) << "frame " << count << " as drawn whole";
        if (count == 6) {
            // Loud work recolours the screen beneath the moving player.
            kit::mainQueue().async([&] { screen->setBackgroundColor(kit::Color::fromRGB(0xcccc00)); });
        }
    }
    EXPECT_GE(count, 18);
    // Drawn again for the frame the animation began on and for the loud
    // turn, not for each frame; the spinner turned meanwhile all the same.
    EXPECT_LE(screenDraws, 3) << "in " << count << " frames";
    EXPECT_EQ(picture->pixel(20, 1300), 0xffcccc00u) << "the loud change beneath shows";
}

} // namespace
