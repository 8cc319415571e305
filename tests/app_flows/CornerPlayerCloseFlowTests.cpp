// The corner player's ×: a finger that lands anywhere in the corner
// player's top-right square of 44 points (a finger's width) closes the
// video, though the × itself is drawn at half size with the player; the
// rest of the picture still brings the player back to full screen.
#include "AppWorldTest.h"

#include "App/AppDelegate.h"
#include "Video/PlayerContainerView.h"
#include "Video/PlayerViewController.h"
#include "Video/VideoPlayer.h"

namespace {

class CornerPlayerCloseFlowTest : public AppWorldTest {
protected:
    // The corner picture, in window points.
    kit::Rect cornerPicture()
    {
        window->layoutIfNeeded();
        auto container = VideoPlayer::shared()->screen()->playerContainerView();
        return container ? container->convert(container->bounds(), nullptr) : kit::Rect {};
    }
};

TEST_P(CornerPlayerCloseFlowTest, AFingerInTheCornersTopRightSquareCloses)
{
    launch();
    auto player = VideoPlayer::shared()->screen();
    ASSERT_EQ(player->state(), stateOfVC::minimized);
    const kit::Rect picture = cornerPicture();
    ASSERT_GT(picture.width(), 88) << "the corner is wider than two fingers";

    // The square's far corner, as far from the glyph as the square goes.
    window->touches().tap({ picture.maxX() - 42, picture.minY() + 42 });
    settle(1);
    EXPECT_EQ(player->state(), stateOfVC::hidden) << "the tap closed the video";
}

TEST_P(CornerPlayerCloseFlowTest, ATapOnThePictureBesideTheSquareRestores)
{
    launch();
    auto player = VideoPlayer::shared()->screen();
    ASSERT_EQ(player->state(), stateOfVC::minimized);
    const kit::Rect picture = cornerPicture();
    window->touches().tap({ picture.maxX() - 60, picture.minY() + 50 });
    settle(1);
    EXPECT_EQ(player->state(), stateOfVC::fullScreen) << "the picture restores the player";
}

INSTANTIATE_TEST_SUITE_P(Scenes, CornerPlayerCloseFlowTest, ::testing::ValuesIn(appScenes(PlayerOverlay::CornerPlayer)),
    appSceneName);

} // namespace
