#include "kit/testing/ui/UITest.h"

namespace {

using namespace kit;

class AnimationTest : public kit::testing::UITest { };

TEST_F(AnimationTest, EndStateAppliesAtOnceAndCompletionWaitsForDelayPlusDuration)
{
    struct Case {
        const char* what;
        double duration, delay;
        unsigned options;
        bool spring;
    };
    const std::vector<Case> cases = {
        { "plain 0.3 s", 0.3, 0, AnimationOptions::None, false },
        { "1 s delay then a 3 s ease-out fade", 3, 1, AnimationOptions::CurveEaseOut, false },
        { "spring 0.5 s", 0.5, 0.2, AnimationOptions::BeginFromCurrentState, true },
        { "zero duration still completes on a later turn", 0, 0, AnimationOptions::None, false },
    };
    for (auto& c : cases) {
        auto view = std::make_shared<View>(Rect { 0, 0, 10, 10 });
        int completions = 0;
        bool finishedFlag = false;
        auto changes = [&] {
            view->setAlpha(0);
            view->setTransform(AffineTransform::scale(0.1, 0.1));
        };
        auto completion = [&](bool finished) {
            ++completions;
            finishedFlag = finished;
        };
        if (c.spring)
            View::animateSpring(c.duration, c.delay, 0.7, 0.5, c.options, changes, completion);
        else
            View::animate(c.duration, c.delay, c.options, changes, completion);
        EXPECT_EQ(view->alpha(), 0) << c.what;
        EXPECT_EQ(view->transform(), AffineTransform::scale(0.1, 0.1)) << c.what;
        EXPECT_EQ(completions, 0) << c.what;
        double total = c.duration + c.delay;
        if (total > 0) {
            runFor(total - 0.01);
            EXPECT_EQ(completions, 0) << c.what;
        }
        runFor(0.02);
        EXPECT_EQ(completions, 1) << c.what;
        EXPECT_TRUE(finishedFlag) << c.what;
        runFor(10);
        EXPECT_EQ(completions, 1) << c.what;
    }
}

TEST_F(AnimationTest, RepeatingAnimationsNeverComplete)
{
    int completions = 0;
    View::animate(4, 0.5, AnimationOptions::Repeat | AnimationOptions::Autoreverse, [] {}, [&](bool) { ++completions; });
    runFor(100);
    EXPECT_EQ(completions, 0);
}

TEST_F(AnimationTest, PresentationCompletionRunsAfterTheTransition)
{
    auto root = std::make_shared<ViewController>();
    show(root);
    int completions = 0;
    root->present(std::make_shared<ViewController>(), true, [&] { ++completions; });
    runFor(ViewController::transitionDuration - 0.01);
    EXPECT_EQ(completions, 0);
    runFor(0.02);
    EXPECT_EQ(completions, 1);
    // An unanimated dismissal completes on the next run-loop turn.
    root->dismiss(false, [&] { ++completions; });
    EXPECT_EQ(completions, 1);
    runFor(0);
    EXPECT_EQ(completions, 2);
}

} // namespace
