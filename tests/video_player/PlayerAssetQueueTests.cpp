// The camera-roll queue: stepping through the photo library's videos wraps
// at both ends and plays the fetched video as a local item, without the
// segment bar of the app's own videos.
#include "PlayerTestSupport.h"

#include "Core/CMSConfig.h"
#include "Video/VideoControlPlayerViewCell.h"
#include "Video/PlayerDetailNibs.h"
#include "kit/base/AppPaths.h"
#include "kit/services/PhotoLibrary.h"
#include "kit/testing/ui/ScreenDriver.h"
#include "kit/ui/Nib.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class PlayerAssetQueueTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        controller->view();
        auto& library = kit::PhotoLibrary::shared();
        library.setAuthorizationStatus(kit::PhotoAuthorizationStatus::Authorized);
        fs::create_directories(library.folder());
        for (const char* name : { "a.mp4", "b.mp4", "c.mp4" }) {
            std::string clip = makeClip(name);
            fs::rename(clip.substr(std::string("file://").size()), library.folder() / name);
        }
        std::vector<kit::PhotoAsset> assets;
        for (const char* name : { "a.mp4", "b.mp4", "c.mp4" })
            if (auto asset = library.asset(name))
                assets.push_back(*asset);
        controller->assets().setAssetItems(assets);
    }
    // Until the player holds the asset's item.
    bool playing(const std::string& id)
    {
        return runUntilDone([&] { return controller->currentItem() && controller->currentItem()->videoId == id; });
    }
};

TEST_F(PlayerAssetQueueTest, StepsWrapAtBothEndsAndPlayTheFetchedVideo)
{
    auto cell = controlRow();
    ASSERT_TRUE(cell);
    ASSERT_EQ(controller->assets().assetItems().size(), 3u);
    controller->assets().setCurrentAssetVideoIndex(2);
    controller->playNextAsset();
    EXPECT_EQ(controller->assets().currentAssetVideoIndex(), 0);
    ASSERT_TRUE(playing("a.mp4"));
    EXPECT_EQ(controller->currentItem()->videoType, "local");
    ASSERT_TRUE(controller->assets().currentVideoAsset());
    EXPECT_EQ(controller->assets().currentVideoAsset()->localIdentifier, "a.mp4");

    // The control row's previous goes back through the camera roll when no list item comes before.
    cell->handleControl(VideoControlPlayerViewCell::previous);
    EXPECT_EQ(controller->assets().currentAssetVideoIndex(), 2);
    ASSERT_TRUE(playing("c.mp4"));
    controller->playPreviousAsset();
    EXPECT_EQ(controller->assets().currentAssetVideoIndex(), 1);
    ASSERT_TRUE(playing("b.mp4"));

    // The list's own next: none in the play list, so the camera roll goes on.
    controller->playNext();
    ASSERT_TRUE(playing("c.mp4"));
}

// The segment bar picks related or popular lists of the app's videos: a
// video of the device's own has none, from its first open on, also once
// its details fill in on a later turn.
TEST_F(PlayerAssetQueueTest, ACameraRollVideoShowsNoSegmentBar)
{
    showOnScreen();
    auto& segments = CMSConfig::settings().videoSengmentItems;
    segments.clear();
    for (const char* type : { "related", "mostPopular" }) {
        PlaylistItem segment;
        segment.type = type;
        segment.title = std::string("Segment ") + type;
        segments.push_back(segment);
    }
    auto table = controller->tblVideoDetail();
    controller->assets().setCurrentAssetVideoIndex(2);
    for (const char* id : { "a.mp4", "b.mp4" }) {
        controller->playNextAsset();
        ASSERT_TRUE(playing(id));
        runFor(0.5);
        window->layoutIfNeeded();
        EXPECT_EQ(table->tableHeaderView().get(), controller->detailTable().emptyView().get()) << id;
        EXPECT_FALSE(kit::testing::findByText(*window, "Segment related")) << id;
    }
}

} // namespace
