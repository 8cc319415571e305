// The player's frame: step seeks clamp at both ends, the controls auto-hide
// 3 s after a play and never against their guards, pause by request, and
// the overlay's buttons reach the frame.
#include "PlayerTestSupport.h"

#include "Core/CMSConfig.h"
#include "kit/testing/ui/ScreenDriver.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <functional>

namespace {

class PlayerContainerTest : public PlayerTest {
protected:
    // A playing 6-s clip with the controls shown.
    void startClip()
    {
        playAndWaitForReady(makeClip("clip.mp4", 6));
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

// The player on screen, full screen, as a person meets it.
class PlayerOnScreenTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        showOnScreen();
    }
    // Plays a 6-s clip, the last of its list, to its end; the controls hide
    // while it plays.
    void playToTheEnd()
    {
        VideoItem item;
        item.videoId = "clip";
        if (m_clip.empty())
            m_clip = makeClip("clip.mp4", 6);
        item.videoURL = m_clip;
        controller->playVideoItem(item);
        ASSERT_TRUE(runUntilDone([&] {
            runFor(0.1);
            return playerView->isPlaying() && playerView->player()->status() == kit::Player::Status::ReadyToPlay;
        }));
        runFor(7);
        ASSERT_FALSE(playerView->isPlaying()) << "the clip has ended";
    }

private:
    std::string m_clip;
};

// A video picked far down the list below the player opens with the list at
// its top: its title and control row are what the person sees first.
TEST_F(PlayerOnScreenTest, ANewItemOpensWithItsTitleAndControlsInView)
{
    auto section = [](const char* type) {
        PlaylistItem item;
        item.type = type;
        return item;
    };
    CMSConfig::settings().videoRelatedSections = { section("videoInfo"), section("control"), section("related") };
    std::vector<VideoItem> list;
    for (int i = 0; i < 20; ++i) {
        VideoItem item;
        item.videoId = "video" + std::to_string(i);
        item.videoTitle = "Video " + std::to_string(i);
        item.videoURL = "file:///nowhere/video" + std::to_string(i) + ".mp4";
        list.push_back(item);
    }
    controller->playVideoItem(list[0]);
    controller->queue().setVideoItems(list);
    controller->detailTable().reloadDetail();
    runFor(0.5);
    auto table = controller->tblVideoDetail();
    ASSERT_TRUE(kit::testing::pickRow(*table, { 2, 15 }));
    runFor(0.5);
    ASSERT_EQ(controller->currentItem()->videoId, "video15");
    EXPECT_EQ(table->contentOffset().y, -table->contentInset().top) << "the list starts at its top";
    auto rows = table->indexPathsForVisibleRows();
    EXPECT_NE(std::find(rows.begin(), rows.end(), kit::IndexPath { 0, 0 }), rows.end()) << "the title row is in view";
    EXPECT_NE(std::find(rows.begin(), rows.end(), kit::IndexPath { 1, 0 }), rows.end()) << "the control row is in view";
}

// Once the video has ended, a control the person brought up with a tap is
// still there when they tap it a few seconds later: ˅ minimises, × closes,
// and the centre button plays the video again from its start.
TEST_F(PlayerOnScreenTest, AfterTheEndTheControlsATapBroughtUpStillAnswer)
{
    struct Row {
        const char* control;
        std::function<std::shared_ptr<kit::View>(PlayerControlsView&)> button;
        std::function<void(PlayerViewController&, PlayerView&)> check;
    };
    const Row rows[] = {
        { "˅", [](PlayerControlsView& c) { return c.btnCloseVideo(); },
            [](PlayerViewController& player, PlayerView&) { EXPECT_EQ(player.state(), stateOfVC::minimized); } },
        { "×", [](PlayerControlsView& c) { return c.btnQuitPlayer(); },
            [](PlayerViewController& player, PlayerView&) { EXPECT_EQ(player.state(), stateOfVC::hidden); } },
        { "play", [](PlayerControlsView& c) { return c.btnPlayVideo(); },
            [](PlayerViewController&, PlayerView& native) {
                EXPECT_TRUE(native.isPlaying()) << "plays again";
                double at = native.player()->currentTime().seconds();
                EXPECT_GT(at, 0.1);
                EXPECT_LT(at, 1.5) << "from its start";
            } },
    };
    for (const auto& row : rows) {
        controller->presentation().assignState(stateOfVC::fullScreen);
        playToTheEnd();
        window->layoutIfNeeded();
        ASSERT_EQ(controls->topControlView()->alpha(), 0) << "the controls are hidden";
        auto button = row.button(*controls);
        // The first tap where the control sits brings the controls up.
        (void)kit::testing::tap(*button);
        runFor(0.5);
        ASSERT_EQ(controls->topControlView()->alpha(), 1) << row.control;
        // The person looks, then taps the control.
        runFor(4);
        EXPECT_TRUE(kit::testing::tap(*button)) << row.control;
        runFor(0.5);
        row.check(*controller, *playerView);
    }
}

// ˅ tapped as an item ends: the player goes to its corner and stays there
// while the next item of the list plays, rather than coming straight back
// over the screen (which reads as a ˅ that did nothing).
TEST_F(PlayerOnScreenTest, TheNextItemPlaysInTheCornerTheLastOneWasSentTo)
{
    playTwoItemsOfOneClip("shared.mp4", 4);
    ASSERT_TRUE(runUntilDone([&] {
        runFor(0.05);
        return playerView->isPlaying() && playerView->player()->currentTime().seconds() >= 3.3;
    }));
    window->layoutIfNeeded();
    auto minimise = controls->btnCloseVideo();
    if (controls->topControlView()->alpha() == 0) {
        // Hidden: the first tap where ˅ sits brings the controls up.
        (void)kit::testing::tap(*minimise);
        runFor(0.3);
    }
    ASSERT_TRUE(playerView->isPlaying()) << "the first item has not ended yet";
    ASSERT_TRUE(kit::testing::tap(*minimise));
    runFor(0.1);
    ASSERT_EQ(controller->state(), stateOfVC::minimized);
    ASSERT_TRUE(runUntilDone([&] { runFor(0.05); return controller->currentItem()->videoId == "second"; }))
        << "the first item ends";
    runFor(0.5);
    EXPECT_EQ(controller->state(), stateOfVC::minimized);
    ASSERT_TRUE(runUntilDone([&] { runFor(0.1); return playerView->isPlaying(); })) << "the second item plays";
    runFor(1);
    EXPECT_EQ(controller->state(), stateOfVC::minimized) << "still in the corner";
    EXPECT_DOUBLE_EQ(controller->view()->transform().a, 0.5) << "drawn at half size";
    EXPECT_EQ(controller->tblVideoDetail()->alpha(), 0) << "the detail list stays away";
}

} // namespace

