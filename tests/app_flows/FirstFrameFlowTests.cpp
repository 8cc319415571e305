// The player's screen is built once the first frame is on screen, since
// nobody can open a video before then. A launch that waits for its frame,
// as the desktop window's does, parks no player until the frame is shown;
// the first video a person taps after that plays, and goes to the corner.
// What runs that are gone left in their scratch folders is removed then too.
#include "AppWorldTest.h"

#include "App/AppDelegate.h"
#include "App/CustomNavigationViewController.h"
#include "Video/PlayerViewController.h"
#include "Video/VideoPlayer.h"
#include "kit/base/ScratchFolder.h"
#include "kit/testing/AwaitedFirstFrame.h"

#include <filesystem>
#include <fstream>

namespace {

using FirstFrameFlowTest = AppWorldTest;

using kit::testing::AwaitedFirstFrame;

TEST_P(FirstFrameFlowTest, TheFirstVideoTappedOnceTheFrameIsShownPlaysAndGoesToTheCorner)
{
    AwaitedFirstFrame frame;
    launch();
    EXPECT_FALSE(appDelegate().navigationVC()->playerView()) << "the player waits for the first frame";

    frame.show();
    auto parked = appDelegate().navigationVC()->playerView();
    ASSERT_TRUE(parked) << "the player is parked once the frame is shown";
    EXPECT_EQ(parked->superview(), window) << "in the window";
    ASSERT_TRUE(showCornerPlayer());
    EXPECT_EQ(VideoPlayer::shared()->screen()->state(), stateOfVC::minimized);
    EXPECT_TRUE(isShown(*parked)) << "the corner player shows";
}

TEST_P(FirstFrameFlowTest, WhatAGoneRunLeftIsRemovedOnceTheFrameIsShown)
{
    // A run that ended without a lock held left a partial download behind.
    const auto gone = kit::ScratchFolder::current().parent_path() / "run-ended";
    std::filesystem::create_directories(gone / "downloads");
    std::ofstream(gone / "downloads" / "clip.part") << "partial";
    AwaitedFirstFrame frame;
    launch();
    EXPECT_TRUE(std::filesystem::exists(gone / "downloads" / "clip.part")) << "the first frame waited for the removal";

    frame.show();
    EXPECT_FALSE(std::filesystem::exists(gone)) << "the gone run's folder is left on disk";
    EXPECT_TRUE(std::filesystem::exists(kit::ScratchFolder::current())) << "this run's own folder went too";
}

INSTANTIATE_TEST_SUITE_P(Scenes, FirstFrameFlowTest, ::testing::ValuesIn(appScenes(PlayerOverlay::None)), appSceneName);

} // namespace
