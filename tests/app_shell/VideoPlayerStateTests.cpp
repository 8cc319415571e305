// The app's one video player: made at first use, hidden, and counted active
// when minimised or on top.
#include "App/AppDelegate.h"
#include "Core/QelUtils.h"
#include "Video/PlayerViewController.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/Nib.h"
#include "Video/VideoPlayer.h"

#include <gtest/gtest.h>

namespace {

using VideoPlayerStateTest = kit::testing::UITest;

TEST_F(VideoPlayerStateTest, TheNewPlayerIsHiddenAndKept)
{
    auto player = VideoPlayer::shared()->screen();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->state(), stateOfVC::hidden);
    EXPECT_EQ(player->presentation().direction(), Direction::none);
    EXPECT_TRUE(player->queue().playlistItems().empty());
    EXPECT_FALSE(player->queue().isShufflePlay());
    EXPECT_FALSE(player->background().isPlayingInBGMode());
    // Callers must share one screen: a second instance would not have the state set on the first.
    EXPECT_EQ(VideoPlayer::shared()->screen(), player);
}

TEST_F(VideoPlayerStateTest, ActiveWhenMinimizedOrOnTop)
{
    // A plain root keeps the player off the top, so the next checks depend on its state alone.
    show(std::make_shared<kit::ViewController>());
    EXPECT_FALSE(QelUtils::isVideoPlayerActive()) << "at start-up the player is hidden";
    EXPECT_NE(VideoPlayer::shared()->screen(), nullptr) << "the test made the player";

    auto player = VideoPlayer::shared()->screen();
    player->presentation().assignState(stateOfVC::minimized);
    EXPECT_TRUE(QelUtils::isVideoPlayerActive());
    // Full screen as a state does not count by itself, since the plain controller is still the top
    // screen.
    player->presentation().assignState(stateOfVC::fullScreen);
    EXPECT_FALSE(QelUtils::isVideoPlayerActive());

    // The state goes back to hidden so that being on top is the one thing that can make the answer
    // true.
    player->presentation().assignState(stateOfVC::hidden);
    show(player);
    EXPECT_TRUE(QelUtils::isVideoPlayerActive()) << "the player screen itself is on top";
}

TEST_F(VideoPlayerStateTest, ARegisteredNibBuilderMakesThePlayer)
{
    auto made = std::make_shared<PlayerViewController>();
    made->queue().setShufflePlay(true);
    // Registered before screen() is called, because the player is built through this nib name at
    // first use and then kept. The builder returns the same object at each call, so the pointers
    // can be compared.
    kit::Nib::registerController(PlayerViewController::nibName, [made] { return made; });
    EXPECT_EQ(VideoPlayer::shared()->screen(), made);
    // The registry outlives the test; put the plain builder back.
    kit::Nib::registerController(PlayerViewController::nibName, [] { return std::make_shared<PlayerViewController>(); });
}

} // namespace
