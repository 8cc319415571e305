// The made-videos list: newest first one per line, removal (file first,
// then the record; a file that stays keeps its record), the empty state,
// and the tab badge cleared once the list is on screen.
#include "VideoEditor/PhotoItemCollectionViewCell.h"
#include "VideoEditor/VideoFilesVC.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/QelCoreDataModel.h"
#include "Core/ShellOperations.h"
#include "Core/testing/FakeShell.h"
#include "Video/testing/FakeVideoPlayer.h"
#include "kit/base/AppPaths.h"
#include "kit/testing/ui/ScreenDriver.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/NavigationController.h"

#include <fstream>

namespace fs = std::filesystem;

namespace {

// Each test seeds its videos with addVideo, calls open to put the screen under a navigation
// controller, then checks the screen, the files in Documents and the stored records against one
// another. Seeding comes before open, so the videos are already there when the list first loads.
class VideoFilesTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        CMSConfig::settings().isEnableShowTabbar = true;
        resetScreenConstants();
        ShellOperations::reset();
        // A missing value is recorded as "(none)", so a cleared badge can be told from one set to
        // an empty string.
        FakeShell::installed().setTabBadge = [this](const std::optional<std::string>& value, const std::string& type) {
            badges.emplace_back(value.value_or("(none)"), type);
        };
        // std::ofstream creates no folders, and addVideo does not check its stream, so without
        // this the video files would be silently absent.
        fs::create_directories(kit::AppPaths::documents());
    }
    void TearDown() override
    {
        UITest::TearDown();
    }

    // A made video with its file, stored `secondsLater` after the last.
    void addVideo(const std::string& id, double secondsLater)
    {
        // The item is given no date here, so moving the clock before storing is what sets two
        // videos apart: steps of 0 and then 60 leave them 60 seconds apart.
        clock->advance(secondsLater);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its record is stored.
        std::ofstream(kit::AppPaths::documents() / (id + ".m4v")) << "video";
        MediaItem item;
        item.mediaId = id;
        item.title = "Video " + id;
        item.fileName = id + ".m4v";
        item.type = "makevideo";
        item.playlistId = "list";
        // A duration of zero is what lets the first test expect the tile's duration label to be
        // hidden.
        item.duration = 0;
        QelCoreDataModel::shared().addMediaItem(item);
    }

    std::shared_ptr<VideoFilesVC> open()
    {
        auto screen = std::make_shared<VideoFilesVC>();
        show(kit::NavigationController::withRoot(screen));
        runFor(0.5);
        return screen;
    }

    std::vector<std::pair<std::string, std::string>> badges;
};

} // namespace

TEST_F(VideoFilesTest, NewestFirstOnePerLineAndTheBadgeCleared)
{
    addVideo("older", 0);
    addVideo("newer", 60);
    auto screen = open();
    ASSERT_EQ(screen->mediaItems.size(), 2u);
    EXPECT_EQ(screen->mediaItems[0]->mediaId, "newer");
    EXPECT_EQ(screen->mediaItems[1]->mediaId, "older");
    EXPECT_TRUE(screen->messageView()->isHidden());
    auto grid = screen->dataCollectionView();
    grid->layoutIfNeeded();
    auto first = grid->cellForItem(kit::IndexPath::forItem(0, 0));
    auto second = grid->cellForItem(kit::IndexPath::forItem(1, 0));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->frame().height(), 90);
    // The gap is measured between the two frames: if the first tile ended at 90, the second would
    // have to start at 92.
    EXPECT_EQ(second->frame().minY() - first->frame().maxY(), 2);
    EXPECT_LE(first->frame().maxX(), grid->bounds().width());
    auto tile = std::dynamic_pointer_cast<PhotoItemCollectionViewCell>(first);
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->lblVideoTitle()->text(), "Video newer");
    EXPECT_TRUE(tile->lblDuration()->isHidden());
    // Comparing the whole vector also fails on a repeated call or a badge change for another
    // screen.
    EXPECT_EQ(badges, (std::vector<std::pair<std::string, std::string>> {{"(none)", "VideoFilesVC"}}));
}

TEST_F(VideoFilesTest, RemovingTheLastVideoShowsNoVideo)
{
    addVideo("only", 0);
    auto screen = open();
    // The item is copied because a successful removal empties the list it came from.
    auto item = *screen->mediaItems.front();
    screen->confirmRemove(item);
    runFor(0.5);
    ASSERT_TRUE(kit::testing::answerAlert("Remove"));
    runFor(0.5);
    EXPECT_TRUE(screen->mediaItems.empty());
    EXPECT_FALSE(fs::exists(kit::AppPaths::documents() / "only.m4v"));
    EXPECT_FALSE(screen->messageView()->isHidden());
    EXPECT_EQ(screen->messageView()->lblTitle.lock()->text(), "No Video");
}

TEST_F(VideoFilesTest, AFileThatCannotBeRemovedKeepsItsRecord)
{
    addVideo("stuck", 0);
    // A folder that is not empty stands where the file was: removing it fails.
    fs::remove(kit::AppPaths::documents() / "stuck.m4v");
    // The plain file had to go first: create_directories cannot make a folder where a regular file
    // stands.
    fs::create_directories(kit::AppPaths::documents() / "stuck.m4v" / "inside");
    auto screen = open();
    // Calling removeVideo directly skips the confirmation, so the alert checked below is not the
    // Remove/Cancel question.
    screen->removeVideo(*screen->mediaItems.front());
    runFor(0.5);
    EXPECT_TRUE(kit::testing::presentedAlert()) << "the failure is reported";
    EXPECT_EQ(QelCoreDataModel::shared().loadMadeVideoItems().size(), 1u);
    EXPECT_EQ(screen->mediaItems.size(), 1u);
}

TEST_F(VideoFilesTest, CancellingTheRemovalKeepsTheVideo)
{
    addVideo("kept", 0);
    auto screen = open();
    screen->confirmRemove(*screen->mediaItems.front());
    runFor(0.5);
    ASSERT_TRUE(kit::testing::answerAlert("Cancel"));
    runFor(0.5);
    EXPECT_EQ(screen->mediaItems.size(), 1u);
    EXPECT_TRUE(fs::exists(kit::AppPaths::documents() / "kept.m4v"));
}

// The ▶ on a made video's picture plays that video, as a tap on its tile does.
TEST_F(VideoFilesTest, ThePlayBadgeOnAPicturePlaysThatVideo)
{
    std::vector<VideoItem> played;
    FakeVideoPlayer::installed().playVideo = [&](const VideoItem& item, const std::optional<std::vector<VideoItem>>&) {
        played.push_back(item);
    };
    addVideo("older", 0);
    addVideo("newer", 60);
    auto screen = open();
    auto grid = screen->dataCollectionView();
    grid->layoutIfNeeded();
    // The second tile is used on purpose: a badge that played the first item whatever its row
    // would report "newer".
    auto tile = std::dynamic_pointer_cast<PhotoItemCollectionViewCell>(grid->cellForItem(kit::IndexPath::forItem(1, 0)));
    ASSERT_TRUE(tile);
    EXPECT_TRUE(kit::testing::tap(*tile->btnPlay()));
    runFor(0.1);
    // Exactly one play is required, so a tap handled by both the badge and its tile would fail;
    // stopping here also protects the indexing below.
    ASSERT_EQ(played.size(), 1u) << "the badge played nothing";
    EXPECT_EQ(played[0].videoId, "older");
    EXPECT_EQ(played[0].videoURL, "file://" + (kit::AppPaths::documents() / "older.m4v").string());
}
