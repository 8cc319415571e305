// The video row and tile: badges, the more button's marks and menu, and the
// thumbnail rules.
#include "HomeCellsTest.h"

#include "Core/CoreDataModel.h"
#include "Home/VideoCarouselItemCollectionViewCell.h"
#include "Home/CarouselVideoItemCollectionViewCell.h"
#include "Home/VideoCollectionViewCell.h"
#include "Home/VideoThumbnail.h"
#include "Home/VideoViewCell.h"
#include "Views/DPArrowMenu.h"
#include "Views/DPArrowMenuView.h"
#include "kit/testing/net/LoopbackServer.h"
#include "kit/testing/ui/ScreenDriver.h"
#include "kit/ui/Nib.h"

#include <gtest/gtest.h>

namespace {

// One row of the badge table. liveShownBefore is an input as well: with neither a duration nor the
// live flag, the cell leaves the live badge as it was, so the outcome depends on the state before.
struct BadgeCase {
    const char* what;
    std::string duration;
    bool live;
    bool liveShownBefore;
    bool durationHidden;
    bool liveHidden;
};

// Both the grid tile and the table row fill their badges by the same table.
TEST_F(HomeCellsTest, BadgesFollowDurationAndLiveOnTileAndRow)
{
    // A duration wins over the live flag: the third row has both and shows just the duration.
    // Without a duration its badge hides, and the live flag then shows the live badge. The last
    // two rows differ only in the starting state, which has to come through unchanged.
    const BadgeCase cases[] = {
        { "live without duration", "", true, false, true, false },
        { "with duration", "12:04", false, true, false, true },
        { "live with duration", "01:02:03", true, false, false, true },
        { "neither keeps the live badge (shown)", "", false, true, true, false },
        { "neither keeps the live badge (hidden)", "", false, false, true, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // New cells for each case, so the state of the live badge comes from the two setHidden
        // calls below and not from the case before.
        auto tile = kit::Nib::load<VideoCollectionViewCell>(VideoCollectionViewCell::nibName);
        auto row = kit::Nib::load<VideoViewCell>(VideoViewCell::nibName);
        ASSERT_TRUE(tile && row);
        tile->lblLive.lock()->setHidden(!c.liveShownBefore);
        row->lblLive.lock()->setHidden(!c.liveShownBefore);
        VideoItem item = video("a", c.duration, c.live);
        tile->configure(item);
        row->configure(item);
        for (auto [duration, live] : { std::pair { tile->lblDuration.lock(), tile->lblLive.lock() },
                 std::pair { row->lblDuration.lock(), row->lblLive.lock() } }) {
            EXPECT_EQ(duration->isHidden(), c.durationHidden);
            EXPECT_EQ(live->isHidden(), c.liveHidden);
            // The text is checked only where the badge shows. What a hidden badge still holds is
            // left open.
            if (!c.durationHidden) {
                EXPECT_EQ(duration->text(), c.duration);
            }
        }
    }
}

TEST_F(HomeCellsTest, ViewCountHidesWhenEmptyAndRowRemembersItsVideo)
{
    auto row = kit::Nib::load<VideoViewCell>(VideoViewCell::nibName);
    VideoItem item = video("a");
    // Shown on purpose beforehand, so the check below proves that configure hides it.
    row->highlightView.lock()->setHidden(false);
    row->configure(item);
    EXPECT_FALSE(row->lblViews.lock()->isHidden());
    EXPECT_EQ(row->lblViews.lock()->text(), "1,204 views");
    EXPECT_EQ(row->lblVideoTitle.lock()->text(), "Highlights a");
    EXPECT_TRUE(row->highlightView.lock()->isHidden());
    EXPECT_EQ(row->currentVideo, item);

    // The same row is configured again, so the old count and title are there to be replaced. An
    // empty count hides its label, and a title that isn't set must give empty text and not leave
    // "Highlights a" standing.
    item.videoViewCount.clear();
    item.videoTitle.reset();
    row->configure(item);
    EXPECT_TRUE(row->lblViews.lock()->isHidden());
    EXPECT_EQ(row->lblVideoTitle.lock()->text(), "");
}

TEST_F(HomeCellsTest, AddMarkShowsCheckOnlyForAVideoAUserPlaylistHolds)
{
    VideoItem stored = video("held");
    stored.playlistID = "ab12C";
    stored.videoType = "lcplaylist";
    // The row takes its mark from this shared store, so the video has to be stored under its
    // playlist before the cases run.
    CoreDataModel::shared().addVideoToPlaylist(stored);

    struct Case {
        const char* what;
        std::optional<std::string> playlistID;
        std::string videoId;
        const char* mark;
    };
    // The check needs both halves to match: the playlist id and the video inside that playlist. An
    // unset id and an empty one are separate cases because the field is optional, and both give
    // "+".
    const Case cases[] = {
        { "held by the playlist", "ab12C", "held", "\u2713" },
        { "no playlist id", std::nullopt, "held", "+" },
        { "empty playlist id", "", "held", "+" },
        { "a playlist that does not hold it", "zz99Z", "held", "+" },
        { "another video of the playlist's id", "ab12C", "other", "+" },
    };
    // One row serves all cases, so the check mark from the first has to be replaced by "+" in the
    // second, as it must when a row is reused.
    auto row = kit::Nib::load<VideoViewCell>(VideoViewCell::nibName);
    auto button = row->btnMore.lock();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VideoItem item = video(c.videoId);
        item.playlistID = c.playlistID;
        row->configure(item);
        row->setShowAddMark(true);
        EXPECT_FALSE(button->isHidden());
        EXPECT_EQ(button->title(kit::ControlState::Normal).value_or(""), c.mark);
    }
    row->setShowAddMark(false);
    EXPECT_TRUE(button->isHidden());

    row->setShowMore(true);
    EXPECT_FALSE(button->isHidden());
    // The more button carries an icon and no text, so the mark set earlier has to go. Reading an
    // unset title as "x" makes the check demand a title that is set and empty.
    EXPECT_EQ(button->title(kit::ControlState::Normal).value_or("x"), "");
    EXPECT_TRUE(button->image(kit::ControlState::Normal));
    row->setShowMore(false);
    EXPECT_TRUE(button->isHidden());
}

TEST_F(HomeCellsTest, RowMoreButtonOpensTheChooserForItsVideo)
{
    auto row = kit::Nib::load<VideoViewCell>(VideoViewCell::nibName);
    row->configure(video("a"));
    row->setShowAddMark(true);
    // Sent through the button's event, so the test also covers the link from the button to the
    // chooser.
    row->btnMore.lock()->sendActions(kit::ControlEvent::TouchUpInside);
    ASSERT_EQ(chooserOpened.size(), 1u);
    ASSERT_TRUE(chooserOpened[0]);
    EXPECT_EQ(chooserOpened[0]->videoId, "a");
}

// Keeps the menu index with the video's id, which shows both which entry was picked and for which
// video.
struct MoreRecorder : VideoCollectionViewCellDelegate {
    std::vector<std::pair<int, std::string>> chosen;
    void didSelectMoreAction(int index, const VideoItem& item) override { chosen.emplace_back(index, item.videoId.value_or("")); }
};

TEST_F(HomeCellsTest, TileMoreMenuReportsTheVideoOfTheTapAndNeedsADelegate)
{
    auto tile = kit::Nib::load<VideoCollectionViewCell>(VideoCollectionViewCell::nibName);
    window->rootViewController()->view()->addSubview(tile);
    EXPECT_TRUE(tile->btnMore.lock()->isHidden()) << "a feed tile offers no menu it cannot open";
    tile->currentVideoItem = video("first");
    tile->btnMore_Clicked();
    // Gives a menu time to appear, so that finding none on screen means something.
    runFor(0.5);
    EXPECT_FALSE(DPArrowMenu::shared()->isOnScreen()) << "no menu without a delegate";

    auto recorder = std::make_shared<MoreRecorder>();
    tile->delegate = recorder;
    tile->btnMore_Clicked();
    runFor(0.5);
    ASSERT_TRUE(DPArrowMenu::shared()->isOnScreen());
    // Changes the tile's video while the menu is open, as reuse of the tile would. The report at
    // the end must still name "first", the video the menu was opened for.
    tile->currentVideoItem = video("second");
    auto& rows = *DPArrowMenu::shared()->popOverMenu()->menuTableView();
    ASSERT_EQ(rows.numberOfRows(0), 1);
    EXPECT_TRUE(kit::testing::findByText(rows, "Remove"));
    ASSERT_TRUE(kit::testing::pickRow(rows, { 0, 0 }));
    runFor(0.5);
    ASSERT_EQ(recorder->chosen.size(), 1u);
    EXPECT_EQ(recorder->chosen[0], (std::pair<int, std::string> { 0, "first" }));
}

TEST(HighQualityThumbnail, RewritesOnlyTheSmallFileName)
{
    // The file name must be exactly default.jpg after a slash. Names that merely end in it stay, a
    // query is carried over, "default" in the host or a folder doesn't count, and a bare
    // "default.jpg" without a slash is left alone.
    const std::pair<const char*, const char*> cases[] = {
        { "https://i.ytimg.com/vi/abc/default.jpg", "https://i.ytimg.com/vi/abc/hqdefault.jpg" },
        { "https://i.ytimg.com/vi/abc/hqdefault.jpg", "https://i.ytimg.com/vi/abc/hqdefault.jpg" },
        { "https://i.ytimg.com/vi/abc/mqdefault.jpg", "https://i.ytimg.com/vi/abc/mqdefault.jpg" },
        { "https://i.ytimg.com/vi/abc/default.jpg?x=1", "https://i.ytimg.com/vi/abc/hqdefault.jpg?x=1" },
        { "https://default.example/default/pic.jpg", "https://default.example/default/pic.jpg" },
        { "default.jpg", "default.jpg" },
        { "", "" },
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(highQualityThumbnail(in), out) << in;
}

// Which picture a tile asks the server for.
TEST_F(HomeCellsTest, WideTileAsksForTheLargerPictureOnlyWithAnEmptyChannel)
{
    // A real local server shows which address the tile asked for, something the tile's own state
    // would not tell.
    kit::testing::LoopbackServer server;
    struct Case {
        const char* what;
        std::optional<std::string> channel;
        std::string path;
        std::string asked;
    };
    // Only a channel that is set and empty asks for the larger picture; an unset channel behaves
    // like a real one. Each case has its own folder, so a request from one can't satisfy the count
    // of another.
    const Case cases[] = {
        { "empty channel", std::string(), "/a/default.jpg", "/a/hqdefault.jpg" },
        { "a channel", std::string("UC1"), "/b/default.jpg", "/b/default.jpg" },
        { "no channel", std::nullopt, "/c/default.jpg", "/c/default.jpg" },
        { "already large", std::string(), "/d/hqdefault.jpg", "/d/hqdefault.jpg" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto tile = kit::Nib::load<VideoCarouselItemCollectionViewCell>(VideoCarouselItemCollectionViewCell::nibName);
        VideoItem item = video("a", "");
        item.channelID = c.channel;
        item.videoThumbnail = server.url(c.path);
        tile->configure(item);
        // The picture is fetched in the background, so the test waits for the request to arrive
        // before it moves on.
        EXPECT_TRUE(runUntilDone([&] { return server.requestCount(c.asked) == 1; }));
        EXPECT_TRUE(tile->lblDuration.lock()->isHidden()) << "no duration hides the wide badge";
    }
    // One request for each of the four cases, so no tile asked for the small picture as well as
    // the large one.
    EXPECT_EQ(server.requests().size(), 4u);
}

TEST_F(HomeCellsTest, ThumbnailThatIsNoUrlKeepsTheReusedPicture)
{
    auto tile = kit::Nib::load<CarouselVideoItemCollectionViewCell>(CarouselVideoItemCollectionViewCell::nibName);
    auto image = std::make_shared<kit::Image>(4, 4);
    tile->imgThumbnail.lock()->setImage(image);
    tile->configure(video("a"));
    // Compares shared pointers, so it must be the very same image object and not one that looks
    // alike.
    EXPECT_EQ(tile->imgThumbnail.lock()->image(), image);
}

TEST_F(HomeCellsTest, SmallTileBadgeShowsLiveInRedAndKeepsItsTextOtherwise)
{
    auto tile = kit::Nib::load<CarouselVideoItemCollectionViewCell>(CarouselVideoItemCollectionViewCell::nibName);
    auto badge = tile->lblDuration.lock();
    // One tile goes through all three videos in this order, because the last step depends on what
    // the second left behind.
    tile->configure(video("a", "", true));
    EXPECT_EQ(badge->text(), "Live");
    EXPECT_EQ(badge->textColor(), kit::Color::rgba(1, 0, 0));
    // The red of the live badge has to be undone too, or a reused tile would show a duration in
    // the live colour.
    tile->configure(video("b", "04:10"));
    EXPECT_EQ(badge->text(), "04:10");
    EXPECT_EQ(badge->textColor(), text);
    // With neither a duration nor the live flag nothing is written, so the second video's "04:10"
    // is still there.
    tile->configure(video("c", "", false));
    EXPECT_EQ(badge->text(), "04:10");
}

} // namespace
