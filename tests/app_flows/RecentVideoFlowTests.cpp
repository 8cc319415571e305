// A video that played is kept among the recent videos: the Library lists
// it, and a tap on its row plays it again. The store it is kept in opens
// on a worker while the video gets ready, so this holds however the two
// meet.
#include "AppWorldTest.h"

#include "Video/PlayerViewController.h"
#include "Video/VideoPlayer.h"

namespace {

using RecentVideoFlowTest = AppWorldTest;

TEST_P(RecentVideoFlowTest, AVideoThatPlayedIsInTheLibraryAndPlaysFromThere)
{
    // The corner player's clip was tapped in a list, played and minimised.
    launch();
    auto item = VideoPlayer::shared()->currentItem();
    ASSERT_TRUE(item && item->videoTitle && item->videoId) << "a video played";
    const std::string title = *item->videoTitle, id = *item->videoId;
    ASSERT_FALSE(title.empty());

    openTab("MusicLibraryViewController");
    ASSERT_TRUE(tapItemShowing(title)) << "the Library lists the video";
    auto player = VideoPlayer::shared()->screen();
    EXPECT_TRUE(settleUntil([&] { return player->state() == stateOfVC::fullScreen; })) << "the row opens the player";
    EXPECT_EQ(player->currentVideoId(), id) << "with the video that played";
}

INSTANTIATE_TEST_SUITE_P(Scenes, RecentVideoFlowTest, ::testing::ValuesIn(appScenes(PlayerOverlay::CornerPlayer)),
    appSceneName);

} // namespace
