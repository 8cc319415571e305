/*
 * Sends simulated taps and drags through a window, a container and a button, and checks who gets
 * them. The fixture builds that tree before each test, and the table test builds it again for each
 * row so that one change can't affect the next. Results are read from counters raised by the
 * button's actions and the recogniser's callback, along with the test kit's own answer on whether
 * the tap landed. The last test repeats the tap on a container that is scaled and moved.
 */
#include "kit/testing/ui/UITest.h"
#include "kit/ui/Button.h"
#include "kit/ui/TapGestureRecognizer.h"

namespace {

using namespace kit;

class TouchRoutingTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        build();
    }

    // A fresh window with a button in a container.
    void build()
    {
        window = std::make_shared<Window>();
        // Reset here as well as at declaration, because the table test calls `build()` many times
        // on one fixture.
        buttonTaps = 0;
        screen = std::make_shared<ViewController>();
        container = std::make_shared<View>(Rect { 20, 100, 200, 200 });
        button = Button::withTitle("Play");
        // In the container's coordinates the button spans x 10 to 110 and y 10 to 54, which leaves
        // the lower part free for other views.
        button->setFrame({ 10, 10, 100, 44 });
        button->addAction(ControlEvent::TouchUpInside, [this](Control&) { ++buttonTaps; });
        container->addSubview(button);
        screen->view()->addSubview(container);
        show(screen);
    }

    std::shared_ptr<ViewController> screen;
    std::shared_ptr<View> container;
    std::shared_ptr<Button> button;
    int buttonTaps = 0;
};

TEST_F(TouchRoutingTest, TapReachesTheButtonUnlessAViewOnTheWayRefuses)
{
    struct Case {
        const char* what;
        std::function<void()> change;
        bool reaches;
    };
    // The two alpha rows lie on either side of the cutoff: 0.005 stops touches and 0.02 still lets
    // them through.
    const std::vector<Case> cases = {
        { "plain", [] {}, true },
        { "hidden container", [this] { container->setHidden(true); }, false },
        { "hidden button", [this] { button->setHidden(true); }, false },
        { "nearly transparent", [this] { container->setAlpha(0.005); }, false },
        { "faint but visible", [this] { container->setAlpha(0.02); }, true },
        { "interaction off", [this] { container->setUserInteractionEnabled(false); }, false },
        { "disabled button", [this] { button->setEnabled(false); }, false },
        { "covered by a view above", [this] { container->addSubview(std::make_shared<View>(Rect { 0, 0, 200, 200 })); }, false },
        { "covered by a label (labels ignore touches)", [this] { container->addSubview(std::make_shared<Label>(Rect { 0, 0, 200, 200 })); }, true },
    };
    for (auto& c : cases) {
        build();
        c.change();
        bool landed = kit::testing::tap(*button);
        EXPECT_EQ(landed, c.reaches) << c.what;
        // Checked apart from `landed`: a tap that arrives must fire the action exactly once, and a
        // refused one not at all.
        EXPECT_EQ(buttonTaps, c.reaches ? 1 : 0) << c.what;
    }
}

TEST_F(TouchRoutingTest, RecognisersSeeTouchesTheirDelegateAccepts)
{
    // Answers with whatever `accept` holds and remembers the view of the last touch it was asked
    // about, even when it refuses.
    class Filter : public GestureRecognizerDelegate {
    public:
        bool accept = true;
        std::shared_ptr<View> lastTouched;
        bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const Touch& touch) override
        {
            lastTouched = touch.view.lock();
            return accept;
        }
    };
    auto filter = std::make_shared<Filter>();
    int taps = 0;
    auto tap = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer& g) {
        // The callback can run for other states too, so only an ended tap is counted.
        if (g.state() == GestureRecognizer::State::Ended)
            ++taps;
    });
    tap->setDelegate(filter);
    container->addGestureRecognizer(tap);
    // Starts at y 100, below the button's bottom edge at 54, so taps on the two views can't be
    // confused.
    auto blank = std::make_shared<View>(Rect { 10, 100, 100, 50 });
    container->addSubview(blank);

    EXPECT_TRUE(kit::testing::tap(*blank));
    EXPECT_EQ(taps, 1);
    // The touch names the view that was hit, not the container that owns the recogniser.
    EXPECT_EQ(filter->lastTouched, blank);
    // A button inside keeps its own taps from an ancestor's tap recogniser.
    EXPECT_TRUE(kit::testing::tap(*button));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(buttonTaps, 1);
    // A refusal silences only the recogniser: the tap still lands on `blank`, but `taps` stays at
    // 1.
    filter->accept = false;
    EXPECT_TRUE(kit::testing::tap(*blank));
    EXPECT_EQ(taps, 1);
}

TEST_F(TouchRoutingTest, DraggingOffTheButtonSendsTouchUpOutside)
{
    int outside = 0;
    button->addAction(ControlEvent::TouchUpOutside, [&](Control&) { ++outside; });
    // (50, 22) is the middle of the 100 × 44 button, converted to window coordinates for the drag.
    Point start = button->convert(Point { 50, 22 }, nullptr);
    // The bottom edge is 22 points below the start, so moving 200 down ends well outside the
    // button.
    kit::testing::drag(*button, start, { start.x, start.y + 200 });
    EXPECT_EQ(buttonTaps, 0);
    EXPECT_EQ(outside, 1);
    EXPECT_FALSE(button->isHighlighted());
}

} // namespace

namespace {

// A view shrunk by a scale and a move, then placed by its frame (as the
// floating player is): the frame set is the box it takes on screen, and a
// tap on what is drawn there reaches its subviews.
TEST_F(TouchRoutingTest, AScaledViewPlacedByItsFrameDrawsAndTakesTapsThere)
{
    container->setFrame({ 0, 0, 200, 200 });
    container->setTransform(AffineTransform::scale(0.5, 0.5).concatenating(AffineTransform::translation(-50, -50)));
    // Setting the frame under a transform has to work back to the bounds: 100 / 0.5 = 200 wide and
    // 60 / 0.5 = 120 high. The move changes the position but not the size.
    container->setFrame({ 100, 300, 100, 60 });
    EXPECT_EQ(container->frame(), (Rect { 100, 300, 100, 60 }));
    EXPECT_EQ(container->bounds().size, (Size { 200, 120 }));
    // The button (10, 10, 100 × 44 in the container) shows at half size from the frame's corner.
    EXPECT_EQ(button->convert(button->bounds(), nullptr), (Rect { 105, 305, 50, 22 }));
    EXPECT_TRUE(kit::testing::tap(*button));
    EXPECT_EQ(buttonTaps, 1);
}

} // namespace
