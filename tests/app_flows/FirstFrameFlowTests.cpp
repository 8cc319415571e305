// The player's screen is built once the first frame is on screen, since
// nobody can open a video before then. A launch that waits for its frame,
// as the desktop window's does, parks no player until the frame is shown;
// the first video a person taps after that plays, and goes to the corner.
#include "AppWorldTest.h"

#include "App/AppDelegate.h"
#include "App/CustomNavigationViewController.h"
#include "Video/PlayerViewController.h"
#include "Video/VideoPlayer.h"
#include "kit/base/FirstFrame.h"

namespace {

using FirstFrameFlowTest = AppWorldTest;

TEST_P(FirstFrameFlowTest, TheFirstVideoTappedOnceTheFrameIsShownPlaysAndGoesToTheCorner)
{
    // As the desktop host does before the launch; shown below, as it does
    // once its first frame is up.
    kit::firstFrame().expect();
    struct Show {
        ~Show()
        {
            kit::firstFrame().drawn();
            kit::firstFrame().shown();
        }
    } showAtTheEnd;
    launch();
    EXPECT_FALSE(appDelegate().navigationVC()->playerView()) << "the player waits for the first frame";

    kit::firstFrame().drawn();
    kit::firstFrame().shown();
    auto parked = appDelegate().navigationVC()->playerView();
    ASSERT_TRUE(parked) << "the player is parked once the frame is shown";
    EXPECT_EQ(parked->superview(), window) << "in the window";
    ASSERT_TRUE(showCornerPlayer());
    EXPECT_EQ(VideoPlayer::shared()->screen()->state(), stateOfVC::minimized);
    EXPECT_TRUE(isShown(*parked)) << "the corner player shows";
}

INSTANTIATE_TEST_SUITE_P(Scenes, FirstFrameFlowTest, ::testing::ValuesIn(appScenes(PlayerOverlay::None)), appSceneName);

} // namespace
