/*
 * Tests TimerView, a panel whose slider picks a play time in steps, stores it in seconds in the
 * user defaults and slides in from above its host. The tests write or read the stored value around
 * the life of a panel, since a new panel takes its starting step from there.
 */
#include "SharedViewsTest.h"

#include "Views/TimerView.h"
#include "kit/base/UserDefaults.h"

namespace {

struct CloseRecorder : timerViewDelegate {
    void didSelectedOnClose() override { ++closes; }
    int closes = 0;
};

using TimerViewTest = SharedViewsTest;

TEST_F(TimerViewTest, StartsHiddenAboveItsHostOnTheStoredStep)
{
    struct Case {
        std::optional<long long> stored;
        double step;
    };
    // The stored seconds select the step: 1800 is step 1 and 10800 is step 5. With nothing stored,
    // or a value that fits no step such as 60, the slider starts on step 4.
    for (auto [stored, step] : std::vector<Case> {
             { std::nullopt, 4 }, { 1800, 1 }, { 3600, 2 }, { 5400, 3 }, { 7200, 4 }, { 10800, 5 }, { 60, 4 } }) {
        auto& defaults = kit::UserDefaults::standard();
        // Set or removed on each pass, so that the value of the pass before cannot leak in.
        if (stored)
            defaults.setInteger(TimerView::playTimeKey, *stored);
        else
            defaults.removeObject(TimerView::playTimeKey);
        TimerView panel;
        EXPECT_EQ(panel.sldTimer()->value(), step) << stored.value_or(-1);
        // The stored value does not reach time here; it takes the chosen seconds once the slider
        // reports a change.
        EXPECT_EQ(panel.time, 60);
        EXPECT_TRUE(panel.isHidden());
        EXPECT_EQ(panel.frame(), (kit::Rect { 0, -150, 375, 150 }));
    }
}

TEST_F(TimerViewTest, SliderSnapsToTheNearestStepAndStoresItsSeconds)
{
    struct Case {
        double value;
        double step;
        long long stored;
    };
    TimerView panel;
    // Halves round up: 2.5 goes to 3 and 4.5 to 5, while 2.49 goes to 2. Steps 1 to 4 are worth
    // 1800 seconds each, but step 5 is 10800 and not 9000.
    for (auto [value, step, stored] : std::vector<Case> {
             { 2.5, 3, 5400 }, { 2.49, 2, 3600 }, { 1.2, 1, 1800 }, { 4.5, 5, 10800 }, { 3.7, 4, 7200 } }) {
        auto& slider = *panel.sldTimer();
        slider.setValue(value);
        slider.sendActions(kit::ControlEvent::ValueChanged);
        EXPECT_EQ(slider.value(), step) << value;
        EXPECT_EQ(panel.time, stored);
        EXPECT_EQ(kit::UserDefaults::standard().object(TimerView::playTimeKey), kit::Json(stored));
    }
    TimerView reopened;
    EXPECT_EQ(reopened.sldTimer()->value(), 4) << "the last choice, 2 h, is where it starts";
}

TEST_F(TimerViewTest, ClosingTellsTheDelegateBeforeTheSlideOutEnds)
{
    auto panel = std::make_shared<TimerView>();
    auto recorder = std::make_shared<CloseRecorder>();
    panel->setDelegate(recorder);
    panel->showTimerView(true);
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(panel->frame().origin.y, 0);

    // The callback and the new position of -150 come at once, while hiding waits for slideDuration
    // so that the panel can be seen moving.
    panel->btnClose_Clicked();
    EXPECT_EQ(recorder->closes, 1);
    EXPECT_FALSE(panel->isHidden()) << "still sliding out";
    EXPECT_EQ(panel->frame().origin.y, -150);
    runFor(TimerView::slideDuration);
    EXPECT_TRUE(panel->isHidden());

    // Opened again to try OK, which reaches the same callback and brings the count to 2.
    panel->showTimerView(true);
    panel->btnOK_Clicked();
    EXPECT_EQ(recorder->closes, 2);
}

} // namespace
