/*
 * Tests view animation by moving the test's clock with runFor() and reading two sets of values.
 * The view's own properties, the model, take the end state as soon as the animation call returns,
 * while presentation() gives what is shown at that moment. Completions arrive from a later turn of
 * the run loop, with true when the animation ran to its end and false when it was replaced or
 * stopped. The later tests cover repeats, springs, constraints and transitions, and the last one
 * checks the curve functions by themselves.
 */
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
    // The zero-duration case is there for the rule that a completion never runs inside the call
    // that starts the animation, even with nothing to wait for.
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
        // No time has passed yet, so these are model values: the end state is readable straight
        // after the call, during the delay too.
        EXPECT_EQ(view->alpha(), 0) << c.what;
        EXPECT_EQ(view->transform(), AffineTransform::scale(0.1, 0.1)) << c.what;
        EXPECT_EQ(completions, 0) << c.what;
        // Checks just before and just after the end. For the fade this is 1 + 3 = 4 s: no
        // completion at 3.99 s, one at 4.01 s. With a total of zero there is no "before", and
        // subtracting 0.01 would give a negative time.
        double total = c.duration + c.delay;
        if (total > 0) {
            runFor(total - 0.01);
            EXPECT_EQ(completions, 0) << c.what;
        }
        runFor(0.02);
        EXPECT_EQ(completions, 1) << c.what;
        EXPECT_TRUE(finishedFlag) << c.what;
        // A long extra run shows that the completion isn't called again.
        runFor(10);
        EXPECT_EQ(completions, 1) << c.what;
    }
}

TEST_F(AnimationTest, RepeatingAnimationsNeverComplete)
{
    int completions = 0;
    // The block changes nothing, yet the repeat still has to hold its completion back: after the
    // 0.5 s delay, 100 s leaves room for almost 25 passes of 4 s.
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
    // Stops just short of the transition's end, then steps over it, so a completion that is early
    // or late by more than 0.01 s fails.
    runFor(ViewController::transitionDuration - 0.01);
    EXPECT_EQ(completions, 0);
    runFor(0.02);
    EXPECT_EQ(completions, 1);
    // An unanimated dismissal completes on the next run-loop turn.
    root->dismiss(false, [&] { ++completions; });
    // Still 1 straight after dismiss(): the callback needs a turn of the loop, which runFor(0)
    // gives without moving the clock.
    EXPECT_EQ(completions, 1);
    runFor(0);
    EXPECT_EQ(completions, 2);
}

} // namespace

namespace {

using namespace kit;

// Presentation values at the start (still in the delay), the middle and
// the end of a 1 s delay + 2 s animation, for each curve.
TEST_F(AnimationTest, PresentationFollowsTheCurveAfterTheDelay)
{
    struct Case {
        const char* curve;
        unsigned options;
        double atQuarter; // progress a quarter of the way through the duration
        double atHalf;
    };
    // Only the linear row has progress equal to elapsed time. Ease in lags behind it and ease out
    // runs ahead, while ease in/out is slow at first and meets linear at the half.
    const std::vector<Case> cases = {
        { "linear", AnimationOptions::CurveLinear, 0.25, 0.5 },
        { "ease in/out", AnimationOptions::CurveEaseInOut, 0.129, 0.5 },
        { "ease in", AnimationOptions::CurveEaseIn, 0.093, 0.315 },
        { "ease out", AnimationOptions::CurveEaseOut, 0.378, 0.685 },
    };
    for (auto& c : cases) {
        auto parent = std::make_shared<View>(Rect { 0, 0, 400, 400 });
        auto view = std::make_shared<View>(Rect { 0, 0, 100, 100 });
        parent->addSubview(view);
        // Duration comes before delay: 2 s of movement after 1 s of waiting. The frame is set
        // while the view is still unscaled, so it fixes centre and size; the transform then leaves
        // both alone, as the model checks below confirm.
        View::animate(2, 1, c.options, [&] {
            view->setAlpha(0);
            view->setFrame({ 100, 50, 200, 100 });
            view->setTransform(AffineTransform::scale(0.5, 0.5));
        });
        // The model is the end state at once.
        EXPECT_EQ(view->alpha(), 0) << c.curve;
        EXPECT_EQ(view->center(), (Point { 200, 100 })) << c.curve;
        EXPECT_EQ(view->bounds().size, (Size { 200, 100 })) << c.curve;
        // Turns one progress value into the four properties expected on screen. At 0.25 that is
        // alpha 0.75, centre x 87.5, width 125 and scale 0.875, so the properties must move
        // together along the same curve.
        auto check = [&](double progress, const char* when) {
            auto shown = view->presentation();
            EXPECT_NEAR(shown.alpha, 1 - progress, 0.005) << c.curve << " " << when;
            EXPECT_NEAR(shown.center.x, 50 + 150 * progress, 0.5) << c.curve << " " << when;
            EXPECT_NEAR(shown.bounds.width(), 100 + 100 * progress, 0.5) << c.curve << " " << when;
            EXPECT_NEAR(shown.transform.a, 1 - 0.5 * progress, 0.005) << c.curve << " " << when;
        };
        // The model is already at its end, but what is shown must stay at the old values until the
        // delay is over.
        check(0, "at once");
        runFor(0.9);
        check(0, "still in the delay");
        runFor(0.6); // 0.5 s of 2 s
        check(c.atQuarter, "a quarter through");
        // The clock is now at 2.0 s, which is 1 s into the 2 s of movement; the next step takes it
        // to 3.1 s, past the end at 3 s.
        runFor(0.5);
        check(c.atHalf, "half way");
        runFor(1.1);
        check(1, "after the end");
        // A finished animation is taken off the view, so the presentation is simply the model
        // again.
        EXPECT_TRUE(view->animations().empty()) << c.curve;
    }
}

TEST_F(AnimationTest, ReplacedAnimationStartsFromWhatIsShownAndReportsNotFinished)
{
    auto view = std::make_shared<View>(Rect { 0, 0, 10, 10 });
    std::vector<bool> first, second;
    View::animate(1, 0, AnimationOptions::CurveLinear, [&] { view->setAlpha(0); }, [&](bool f) { first.push_back(f); });
    runFor(0.5);
    EXPECT_NEAR(view->presentation().alpha, 0.5, 1e-6);
    // The model's alpha is 0 here, but the new animation must start from the 0.5 on screen. It
    // then covers 0.5 to 1 in its own full second, which gives 0.75 half way.
    View::animate(1, 0, AnimationOptions::CurveLinear, [&] { view->setAlpha(1); }, [&](bool f) { second.push_back(f); });
    EXPECT_NEAR(view->presentation().alpha, 0.5, 1e-6) << "no jump when one animation replaces another";
    // One turn without time passing is enough to deliver the first completion, with false because
    // it was cut short. It must not come again when its original end time goes by.
    runFor(0);
    EXPECT_EQ(first, std::vector<bool> { false });
    runFor(0.5);
    EXPECT_NEAR(view->presentation().alpha, 0.75, 1e-6);
    runFor(0.6);
    EXPECT_EQ(first, std::vector<bool> { false });
    EXPECT_EQ(second, std::vector<bool> { true });
    EXPECT_EQ(view->presentation().alpha, 1);
}

TEST_F(AnimationTest, ChangeOutsideABlockOrRemovalStopsTheAnimation)
{
    struct Case {
        const char* what;
        std::function<void(View&)> stop;
        double shownAlpha;
    };
    // The last value is what should be shown right after stopping. Removing the animations
    // uncovers the model, which the block had already set to 0; in the two other cases the newly
    // set 0.25 shows at once.
    const std::vector<Case> cases = {
        { "setting the value", [](View& v) { v.setAlpha(0.25); }, 0.25 },
        { "removing the layer's animations", [](View& v) { v.layer().removeAllAnimations(); }, 0 },
        { "setting it without animation inside a block",
            [](View& v) { View::animate(1, [&] { View::performWithoutAnimation([&] { v.setAlpha(0.25); }); }); }, 0.25 },
    };
    for (auto& c : cases) {
        auto view = std::make_shared<View>(Rect { 0, 0, 10, 10 });
        std::vector<bool> results;
        View::animate(1, [&] { view->setAlpha(0); }, [&](bool f) { results.push_back(f); });
        runFor(0.5);
        c.stop(*view);
        // Compared exactly and with no time passed: the stopped animation must not blend into the
        // new value.
        EXPECT_EQ(view->presentation().alpha, c.shownAlpha) << c.what;
        runFor(0);
        EXPECT_EQ(results, std::vector<bool> { false }) << c.what;
        // Runs past the time when the animation would have ended by itself, so a completion still
        // waiting there would show up as a second entry.
        runFor(2);
        EXPECT_EQ(results, std::vector<bool> { false }) << c.what << ": the completion runs once";
        EXPECT_FALSE(animationsRunning()) << c.what;
    }
}

TEST_F(AnimationTest, RepeatingAnimationCyclesAndAutoreverses)
{
    auto view = std::make_shared<View>(Rect { 0, 0, 10, 10 });
    int completions = 0;
    View::animate(1, 0, AnimationOptions::Repeat | AnimationOptions::Autoreverse | AnimationOptions::CurveLinear,
        [&] { view->setAlpha(0); }, [&](bool) { ++completions; });
    // A quarter into the first pass, alpha has gone from 1 to 0.75. One second later the second
    // pass has come a quarter of the way back from 0, so it reads 0.25.
    runFor(0.25);
    EXPECT_NEAR(view->presentation().alpha, 0.75, 1e-6);
    runFor(1);
    EXPECT_NEAR(view->presentation().alpha, 0.25, 1e-6) << "the second pass runs backwards";
    // The clock reaches 100.25 s: 100 whole passes, an even number, so this pass runs forwards
    // again and shows the same 0.75 as at the start.
    runFor(99);
    EXPECT_NEAR(view->presentation().alpha, 0.75, 1e-6);
    EXPECT_TRUE(animationsRunning());
    EXPECT_EQ(completions, 0);
}

TEST_F(AnimationTest, SpringOvershootsAndSettlesOnTheEndValue)
{
    auto view = std::make_shared<View>(Rect { 0, 0, 10, 10 });
    // The centre starts at x 5, so the distance is 100, and the check for more than 110 asks the
    // spring to overshoot by over five percent.
    View::animateSpring(1, 0, 0.3, 0, 0, [&] { view->setCenter({ 105, 5 }); });
    double furthest = 0;
    // Samples in steps of 0.01 s because the peak lies somewhere inside the second; looking just
    // at the end would miss it.
    for (int i = 0; i < 100; ++i) {
        runFor(0.01);
        furthest = std::max(furthest, view->presentation().center.x);
    }
    EXPECT_GT(furthest, 110) << "a lightly damped spring passes its target";
    // Steps clearly past the end, since a hundred additions of 0.01 may not make exactly 1. After
    // that the value must be the target itself, with no remainder of the swing.
    runFor(0.01);
    EXPECT_EQ(view->presentation().center.x, 105);
}

TEST_F(AnimationTest, ConstraintConstantsAnimateThroughTheFramesTheyMove)
{
    auto parent = std::make_shared<View>(Rect { 0, 0, 300, 300 });
    auto child = std::make_shared<View>();
    parent->addSubview(child);
    // Leaves the child's frame to the constraints alone.
    child->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto edges = child->pinEdgesToSuperview({ 0, 0, 200, 0 });
    // Gives the child its first frame, 300 less the bottom inset of 200, so that the animation has
    // a height of 100 to start from.
    parent->layoutIfNeeded();
    ASSERT_EQ(child->frame().height(), 100);
    // The block changes a constant, not a frame, and asks for no layout. The new height of 300
    // must still be readable afterwards and be animated, passing 200 half way.
    View::animate(1, 0, AnimationOptions::CurveLinear, [&] { edges.bottom->setConstant(0); });
    EXPECT_EQ(child->frame().height(), 300);
    runFor(0.5);
    EXPECT_NEAR(child->presentation().bounds.height(), 200, 1e-6);
}

TEST_F(AnimationTest, TransitionsAreRemovedWhenDoneAndOneReplacesAnother)
{
    auto view = std::make_shared<View>(Rect { 0, 0, 10, 10 });
    std::vector<bool> results;
    View::transition(*view, 1, AnimationOptions::TransitionCrossDissolve, [&] { view->setAlpha(0.5); },
        [&](bool f) { results.push_back(f); });
    EXPECT_EQ(view->alpha(), 0.5) << "a transition's changes apply at once";
    // The alpha set inside the transition is not animated as a property; the transition sits in
    // the layer's own list instead and still counts as running.
    EXPECT_TRUE(view->animations().empty());
    ASSERT_EQ(view->layer().transitions().size(), 1u);
    EXPECT_TRUE(animationsRunning());
    runFor(0.5);
    // Has no changes to make, but still takes the place of the running transition: the layer keeps
    // one, and the first completion gets false.
    View::transition(*view, 1, AnimationOptions::TransitionCrossDissolve, nullptr, [&](bool f) { results.push_back(f); });
    EXPECT_EQ(view->layer().transitions().size(), 1u);
    runFor(1.1);
    EXPECT_TRUE(view->layer().transitions().empty());
    EXPECT_EQ(results, (std::vector<bool> { false, true }));
    EXPECT_FALSE(animationsRunning());
}

TEST_F(AnimationTest, CurveTables)
{
    // The curves meet their ends and the ease curves are symmetric.
    for (unsigned curve : { AnimationOptions::CurveEaseInOut, AnimationOptions::CurveEaseIn,
             AnimationOptions::CurveEaseOut, AnimationOptions::CurveLinear }) {
        // Each curve must start at 0 and end at 1, or an animation would jump as it begins or
        // ends.
        EXPECT_NEAR(curveProgress(curve, 0), 0, 1e-9);
        EXPECT_NEAR(curveProgress(curve, 1), 1, 1e-9);
    }
    // Ease out is ease in turned round: the progress at 0.3 on one and at 0.7 on the other must
    // add up to 1.
    EXPECT_NEAR(curveProgress(AnimationOptions::CurveEaseIn, 0.3) + curveProgress(AnimationOptions::CurveEaseOut, 0.7), 1,
        1e-6);
    // The last argument is the position in time: a spring gives 0 at the start and has settled on
    // 1 at the end.
    EXPECT_NEAR(springProgress(1, 0, 1), 1, 1e-9);
    EXPECT_NEAR(springProgress(0.5, 0, 0), 0, 1e-9);
}

} // namespace
