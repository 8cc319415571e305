/*
 * Drives the alert, toast, delay and gradient helpers of Utils through a test window and a clock
 * that runFor() moves on. A toast is a label placed straight on the key window, so the toast cases
 * first make the window key and then read its subviews. The delay cases hold the returned timer,
 * because letting go of it cancels the block. Timed checks fall just before and just after the
 * moment a change is due, so the sums of the runFor() calls matter.
 */
#include "UtilsTestSupport.h"

#include "Core/ColorExtensions.h"
#include "Core/DelayedBlocks.h"
#include "Core/Utils.h"
#include "kit/base/Queue.h"
#include "kit/draw/Drawing.h"
#include "kit/draw/Renderer.h"
#include "kit/testing/ui/ScreenDriver.h"
#include "kit/ui/GradientLayer.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

namespace {

class UserFeedbackTest : public UtilsTest {
protected:
    // Finds toasts by type: a label directly under the window counts, and other views are passed
    // over. They come in subview order, so the toast shown first is at index 0.
    std::vector<std::shared_ptr<kit::Label>> toasts() const
    {
        std::vector<std::shared_ptr<kit::Label>> labels;
        for (const auto& view : window->subviews()) {
            if (auto label = std::dynamic_pointer_cast<kit::Label>(view))
                labels.push_back(label);
        }
        return labels;
    }
};

TEST_F(UserFeedbackTest, AlertShowsOnTheTopScreenOnALaterTurn)
{
    show(std::make_shared<kit::ViewController>());
    Utils::showAlert("Saved", "Your file is ready");
    EXPECT_EQ(kit::testing::presentedAlert(), nullptr) << "not while the caller still runs";

    runFor(1);
    const auto alert = kit::testing::presentedAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "Saved");
    EXPECT_EQ(alert->message(), "Your file is ready");
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->title(), "OK");
    EXPECT_EQ(alert->actions()[0]->style(), kit::AlertAction::Style::Default);

    EXPECT_TRUE(kit::testing::answerAlert("OK"));
    runFor(1);
    EXPECT_EQ(kit::testing::presentedAlert(), nullptr);
}

TEST_F(UserFeedbackTest, AlertWithoutATopScreenShowsNothing)
{
    // No show() call comes first, so there is no top screen to present on, and the alert is
    // dropped, not kept for later.
    Utils::showAlert("Saved", "Nobody sees this");
    runFor(1);
    EXPECT_EQ(kit::testing::presentedAlert(), nullptr);
}

TEST_F(UserFeedbackTest, ToastSitsAboveTheBottomAndFadesAfterItsTime)
{
    // Toasts go to the key window; without this call nothing is shown, as
    // ToastWithoutAWindowShowsNothing checks.
    window->makeKey();
    Utils::showToast("Saved to library");

    auto labels = toasts();
    ASSERT_EQ(labels.size(), 1u);
    const auto& toast = *labels[0];
    // On the 375 by 667 phone the width is 375 - 2 * 10 = 355 and the top is 667 - 180 = 487.
    EXPECT_EQ(toast.frame(), (kit::Rect { 10, 667 - 180, 355, 35 }));
    EXPECT_EQ(toast.text(), "Saved to library");
    EXPECT_EQ(toast.backgroundColor(), colorFromHexString("4BB543"));
    EXPECT_EQ(toast.textColor(), kit::Color::white());
    EXPECT_EQ(toast.textAlignment(), kit::TextAlignment::Center);
    EXPECT_EQ(toast.numberOfLines(), 0);
    EXPECT_EQ(toast.layer().cornerRadius, 10);
    EXPECT_TRUE(toast.clipsToBounds());

    runFor(3.9); // one second of waiting, three of fading
    EXPECT_EQ(toasts().size(), 1u);
    // Now at 3.9 + 0.2 = 4.1 s, just past the four seconds a toast lives, and the label has left
    // the window.
    runFor(0.2);
    EXPECT_TRUE(toasts().empty());
}

TEST_F(UserFeedbackTest, ToastIsSeenBeforeItFadesAndGoneAfter)
{
    kit::installDrawing();
    window->makeKey();
    const uint32_t toastGreen = 0xff4bb543;
    // Reads the point (20, 490): 3 below the toast's top at 487 and 10 in from its left edge,
    // where its 10-point corner rounding has ended, so the plain background is seen. Each call
    // renders the window afresh.
    auto pixel = [&] { return kit::Renderer::renderView(*window, 1.0)->pixel(20, 667 - 180 + 3); };
    // Read before the toast exists, as the value the same point must return to after the fade.
    const uint32_t without = pixel();
    Utils::showToast("Saved to library");
    // Half a second falls within the one-second wait, when the toast is still fully opaque.
    runFor(0.5);
    EXPECT_EQ(pixel(), toastGreen) << "the toast is on screen before its fade";
    runFor(2); // one second into the three-second fade
    EXPECT_NE(pixel(), toastGreen);
    EXPECT_NE(pixel(), without) << "still partly there while it fades";
    // The total is 0.5 + 2 + 2 = 4.5 s, past the end of the fade at 4 s.
    runFor(2);
    EXPECT_EQ(pixel(), without) << "gone once faded";
}

TEST_F(UserFeedbackTest, ToastKindsChooseTheColour)
{
    window->makeKey();
    // The second argument picks the colour: 2 gives yellow, 3 red and 1 green.
    // showToastWithDuration takes no kind and comes out green too.
    Utils::showToastWithType("Could not found result for this keyword", 2, 3);
    Utils::showToastWithType("Can not save this file", 3, 3);
    Utils::showToastWithType("Done", 1, 3);
    Utils::showToastWithDuration("Copied", 3);

    const auto labels = toasts();
    ASSERT_EQ(labels.size(), 4u);
    EXPECT_EQ(labels[0]->backgroundColor(), colorFromHexString("FFCC00"));
    EXPECT_EQ(labels[1]->backgroundColor(), colorFromHexString("FF0000"));
    EXPECT_EQ(labels[2]->backgroundColor(), colorFromHexString("4BB543"));
    EXPECT_EQ(labels[3]->backgroundColor(), colorFromHexString("4BB543"));
    for (const auto& label : labels)
        EXPECT_EQ(label->frame(), labels[0]->frame()) << "toasts lie on top of each other";
}

// The duration covers the fade alone and the one-second wait comes before it, so a duration of 1
// keeps a toast for 2 s. The checks fall at 2.1 s, between the two ends, and at 2.6 s, after both.
TEST_F(UserFeedbackTest, ToastsFadeEachOnItsOwnSchedule)
{
    window->makeKey();
    Utils::showToastWithDuration("first", 1);
    runFor(0.5);
    Utils::showToastWithDuration("second", 1);
    runFor(1.6); // the first is done at 2 s, the second at 2.5 s
    auto labels = toasts();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->text(), "second");
    runFor(0.5);
    EXPECT_TRUE(toasts().empty());
}

TEST_F(UserFeedbackTest, PadToastsSitHigher)
{
    kit::Screen::setProfile(kit::DeviceProfile::pad());
    resetScreenConstants();
    // The window is made again after the profile switch so that it has the pad's size; the one
    // from the set-up was made for the phone.
    window = std::make_shared<kit::Window>();
    window->makeKey();
    Utils::showToast("one");
    Utils::showToastWithType("two", 3, 3);
    const auto labels = toasts();
    ASSERT_EQ(labels.size(), 2u);
    // The pad is 768 by 1024, so the width is 768 - 20 = 748. The tops are 774 for showToast and
    // 804 for showToastWithType: the two calls use different offsets here.
    EXPECT_EQ(labels[0]->frame(), (kit::Rect { 10, 1024 - 250, 748, 35 }));
    EXPECT_EQ(labels[1]->frame(), (kit::Rect { 10, 1024 - 220, 748, 35 }));
}

TEST_F(UserFeedbackTest, ToastWithoutAWindowShowsNothing)
{
    Utils::showToast("lost");
    runFor(5);
    EXPECT_TRUE(toasts().empty());
}

TEST_F(UserFeedbackTest, DelayRunsOnTheMainQueueAfterItsTime)
{
    int runs = 0;
    // The returned timer has to stay in a variable for the whole test, since dropping it would
    // cancel the block.
    auto delay = Utils::delay(2, [&] {
        EXPECT_TRUE(kit::isMainThread());
        ++runs;
    });
    runFor(1.9);
    EXPECT_EQ(runs, 0);
    runFor(0.1);
    EXPECT_EQ(runs, 1);
    runFor(5);
    EXPECT_EQ(runs, 1) << "once";
}

TEST_F(UserFeedbackTest, DelayDroppedOrInvalidatedNeverRuns)
{
    int runs = 0;
    auto dropped = Utils::delay(1, [&] { ++runs; });
    auto invalidated = Utils::delay(1, [&] { ++runs; });
    runFor(0.5);
    // Both are stopped halfway to their time by the two ways there are here: destroying the timer,
    // and invalidating it while it is still held.
    dropped.reset();
    invalidated->invalidate();
    runFor(2);
    EXPECT_EQ(runs, 0);
}

TEST_F(UserFeedbackTest, DelayMayDropItsOwnTokenWhileRunning)
{
    int runs = 0;
    // Declared before the block that captures it by reference. The block runs only once runFor()
    // turns the loop, when the assignment below is long done.
    std::unique_ptr<kit::Timer> delay;
    delay = Utils::delay(1, [&] {
        // Destroys the timer from inside its own block. The next line still uses a capture, so the
        // block has to outlive the timer until it returns.
        delay.reset();
        ++runs;
    });
    runFor(1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(delay, nullptr);
}

TEST_F(UserFeedbackTest, HeldDelaysEachRunAtTheirTimeUntilCancelled)
{
    std::vector<std::string> runs;
    DelayedBlocks delays;
    delays.add(Utils::delay(5, [&] { runs.push_back("first"); }));
    runFor(3);
    // Added at 3 s and due at 8 s, while the first stays due at 5 s; the checks fall at exactly 5
    // s and 8 s.
    delays.add(Utils::delay(5, [&] { runs.push_back("second"); }));
    runFor(2);
    EXPECT_EQ(runs, std::vector<std::string> {"first"}) << "a later delay does not push back an earlier one";
    EXPECT_TRUE(delays.hasPending());
    runFor(3);
    EXPECT_EQ(runs, (std::vector<std::string> {"first", "second"}));
    EXPECT_FALSE(delays.hasPending());

    // Counting from here, this block runs at 1 s and adds one due at 2 s, the same time as the
    // "cancelled" one. The cancel at 1.5 s has to stop both, so the list stays at two entries. The
    // holder must also bear an add() while one of its own blocks runs.
    delays.add(Utils::delay(1, [&] {
        // Added while another of the same holder runs.
        delays.add(Utils::delay(1, [&] { runs.push_back("nested"); }));
    }));
    delays.add(Utils::delay(2, [&] { runs.push_back("cancelled"); }));
    runFor(1.5);
    delays.cancel();
    runFor(5);
    EXPECT_EQ(runs.size(), 2u);

    {
        // Leaving the scope destroys the holder with its delay still pending, which must cancel it
        // just as cancel() does.
        DelayedBlocks dropped;
        dropped.add(Utils::delay(1, [&] { runs.push_back("dropped"); }));
    }
    runFor(2);
    EXPECT_EQ(runs.size(), 2u);
}

TEST_F(UserFeedbackTest, GradientUsesTheThemeOnlyWhenBothColoursAreSet)
{
    auto layer = Utils::gradientLayer();
    EXPECT_EQ(layer->frame, (kit::Rect { 0, 0, 375, 667 }));
    EXPECT_EQ(layer->colors, (std::vector { colorFromHexString("2193b0"), colorFromHexString("6dd5ed") }));
    EXPECT_EQ(layer->startPoint, (kit::Point { 0.5, 0 }));
    EXPECT_EQ(layer->endPoint, (kit::Point { 0.5, 1 }));

    auto& theme = CMSConfig::settings().themeStyle;
    theme.bgColorNavigationBar = kit::Color::black();
    // With only one colour set, both fall back to the default pair, so a theme colour is not mixed
    // with a default one. Once both are set, the navigation bar colour is the upper end and
    // bgColor the lower.
    EXPECT_EQ(Utils::gradientLayer()->colors[0], colorFromHexString("2193b0")) << "one colour is not enough";
    theme.bgColor = kit::Color::white();
    EXPECT_EQ(Utils::gradientLayer()->colors, (std::vector { kit::Color::black(), kit::Color::white() }));
}

} // namespace
