// The player's frame: step seeks clamp at both ends, the controls auto-hide
// 3 s after a play and never against their guards, pause by request, and
// the overlay's buttons reach the frame.
#include "PlayerTestSupport.h"

#include <functional>

namespace {

class PlayerContainerTest : public PlayerTest {
protected:
    // A playing 2-s clip with the controls shown.
    void startClip()
    {
        playAndWaitForReady(makeClip());
        runFor(1);
        ASSERT_TRUE(playerView->isPlaying());
        controls->showControls(true);
    }
    bool controlsShown() const { return controls->bottomControlView()->alpha() == 1 && controls->topControlView()->alpha() == 1; }
};

TEST_F(PlayerContainerTest, StepSeeksClampAtBothEnds)
{
    playAndWaitForReady(makeClip());
    struct Row {
        double sliderValue;
        bool forward;
        float expected;
    } rows[] = {
        { 0, false, 0 },   // before the start
        { 1.9, true, 2 },  // past the end: the whole-second maximum
        { 1.5, false, 0 }, // whole seconds first: 1 - 5
        { 0.5, true, 2 },
    };
    for (const auto& row : rows) {
        controls->timeProgress()->setValue(row.sliderValue);
        container->stepSeek(row.forward);
        EXPECT_FLOAT_EQ(playerView->progressValue(), row.expected) << row.sliderValue << (row.forward ? " +5" : " -5");
    }

    // A live stream's slider ends at 1.
    controls->timeProgress()->setMaximumValue(1);
    controls->timeProgress()->setValue(1);
    container->stepSeek(true);
    EXPECT_FLOAT_EQ(playerView->progressValue(), 1);
}

TEST_F(PlayerContainerTest, ControlsHideThreeSecondsAfterPlay)
{
    startClip();
    container->play();
    runFor(2.9);
    EXPECT_TRUE(controlsShown());
    runFor(0.2);
    runFor(0.4); // the fades
    EXPECT_EQ(controls->bottomControlView()->alpha(), 0);
    EXPECT_EQ(controls->topControlView()->alpha(), 0);
    EXPECT_FALSE(controls->isThumbLarge());
    EXPECT_TRUE(controls->controlContainerView()->isHidden());
    EXPECT_FALSE(container->isAutoHideTimerRunning());
}

TEST_F(PlayerContainerTest, AutoHideKeepsTheControlsAgainstEachGuard)
{
    struct Row {
        const char* guard;
        std::function<void(PlayerContainerView&)> apply;
    };
    const Row rows[] = {
        { "paused by request", [](PlayerContainerView& c) { c.setForcePaused(true); } },
        { "slider seek within 3 s", [](PlayerContainerView& c) { c.setMovedProgressPoint(true); } },
        { "timer panel open", [](PlayerContainerView& c) { c.timerView()->setHidden(false); } },
    };
    startClip();
    for (const auto& row : rows) {
        container->setForcePaused(false);
        container->setMovedProgressPoint(false);
        container->timerView()->setHidden(true);
        controls->showControls(true);
        container->restartAutoHideTimer();
        row.apply(*container);
        runFor(3.5);
        EXPECT_TRUE(controlsShown()) << row.guard;
        EXPECT_FALSE(container->isAutoHideTimerRunning()) << row.guard << ": the timer stops";
    }
}

TEST_F(PlayerContainerTest, HidingBeforeTheItemIsReadyDoesNothing)
{
    container->hideControls();
    runFor(1);
    EXPECT_TRUE(controlsShown());
}

TEST_F(PlayerContainerTest, PauseByRequestHoldsAgainstAutomaticResumes)
{
    startClip();
    container->togglePlayPause();
    EXPECT_TRUE(container->isForcePaused());
    EXPECT_FALSE(playerView->isPlaying());
    EXPECT_FALSE(controls->showsPauseImage());
    playerView->seekTo(0.5);
    runFor(1);
    EXPECT_FALSE(playerView->isPlaying()) << "a seek while paused does not start playback";

    container->togglePlayPause();
    EXPECT_FALSE(container->isForcePaused());
    EXPECT_TRUE(playerView->isPlaying());
    EXPECT_TRUE(container->isAutoHideTimerRunning());
}

TEST_F(PlayerContainerTest, PauseAndResumeByRequestMoveThePlayerTheImageAndTheFlagTogether)
{
    startClip();
    container->pauseByRequest();
    EXPECT_FALSE(playerView->isPlaying());
    EXPECT_FALSE(controls->showsPauseImage());
    EXPECT_TRUE(container->isForcePaused());
    playerView->seekTo(0.5);
    runFor(1);
    EXPECT_FALSE(playerView->isPlaying()) << "a seek while paused by request does not start playback";

    container->resumeByRequest();
    EXPECT_FALSE(container->isForcePaused());
    EXPECT_TRUE(playerView->isPlaying());
    EXPECT_TRUE(controls->showsPauseImage());
    EXPECT_TRUE(container->isAutoHideTimerRunning());
}

TEST_F(PlayerContainerTest, TheOverlaysPlayAndStepButtonsReachTheContainer)
{
    startClip();
    controls->btnPlayVideo()->sendActions(kit::ControlEvent::TouchUpInside);
    EXPECT_FALSE(playerView->isPlaying());
    EXPECT_TRUE(container->isForcePaused());
    EXPECT_FALSE(controls->showsPauseImage());

    controls->timeProgress()->setValue(1.5);
    controls->btnBackward()->sendActions(kit::ControlEvent::TouchUpInside);
    EXPECT_FLOAT_EQ(playerView->progressValue(), 0) << "five seconds back from 1";

    controls->btnPlayVideo()->sendActions(kit::ControlEvent::TouchUpInside);
    EXPECT_TRUE(playerView->isPlaying());
    EXPECT_FALSE(container->isForcePaused());
}

TEST_F(PlayerContainerTest, ATapWithinThreeSecondsOfASliderSeekDoesNothing)
{
    startClip();
    container->seekFromSlider(1);
    runFor(0);
    container->tapPlayerScreen();
    EXPECT_TRUE(controlsShown());
    runFor(3.1);
    container->tapPlayerScreen();
    runFor(0.4);
    EXPECT_EQ(controls->topControlView()->alpha(), 0) << "the tap toggles again once the guard is over";
}

} // namespace
