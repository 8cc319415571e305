// The camera-roll browser over kit's folder library: the filter queries,
// an empty filter keeping the last one that found something, the tile
// size of a three-column phone grid, and a tapped tile opening the audio
// extractor on that video.
#include "VideoEditor/VideoEditorHomeVC.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/ShellOperations.h"
#include "Core/testing/FakeShell.h"
#include "VorOrovur/ExtractAudioVC.h"
#include "kit/services/PhotoLibrary.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/NavigationController.h"

#include <fstream>

namespace fs = std::filesystem;

namespace {

class CameraRollTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        library().setFolder(home / "Pictures");
        library().setAuthorizationStatus(kit::PhotoAuthorizationStatus::Authorized);
        fs::create_directories(library().folder());
        for (const char* name : {"match.mp4", "goal.mov", "team.jpg"})
            std::ofstream(library().folder() / name) << "bytes";
    }
    void TearDown() override
    {
        UITest::TearDown();
    }
    kit::PhotoLibrary& library() { return kit::PhotoLibrary::shared(); }

    std::shared_ptr<VideoEditorHomeVC> open()
    {
        auto screen = std::make_shared<VideoEditorHomeVC>();
        show(kit::NavigationController::withRoot(screen));
        runFor(0.2);
        return screen;
    }
};

} // namespace

TEST_F(CameraRollTest, TheFilterQueries)
{
    using Type = kit::PhotoMediaType;
    struct Row {
        int filter;
        std::vector<Type> types;
        std::vector<unsigned> subtypes;
    };
    const Row rows[] = {
        {VideoEditorHomeVC::all, {Type::Video}, {kit::PhotoMediaSubtype::PhotoLive}},
        {VideoEditorHomeVC::video, {Type::Video}, {}},
        {VideoEditorHomeVC::livePhoto, {}, {kit::PhotoMediaSubtype::PhotoLive}},
    };
    for (const auto& row : rows) {
        auto options = VideoEditorHomeVC::fetchOptions(row.filter);
        EXPECT_EQ(options.mediaTypes, row.types) << row.filter;
        EXPECT_EQ(options.mediaSubtypes, row.subtypes) << row.filter;
        EXPECT_TRUE(options.newestFirst);
    }
}

TEST_F(CameraRollTest, VideosFirstAndAnEmptyFilterKeepsTheLastThatFoundSomething)
{
    auto screen = open();
    ASSERT_TRUE(screen->photos);
    EXPECT_EQ(screen->photos->size(), 2u) << "videos only at first; the picture stays out";
    EXPECT_TRUE(screen->messageView()->isHidden());
    EXPECT_EQ(screen->homeCollectionView()->numberOfItems(0), 2);

    screen->fetchAssets(VideoEditorHomeVC::livePhoto);
    EXPECT_TRUE(screen->photos->empty());
    EXPECT_FALSE(screen->messageView()->isHidden());
    EXPECT_EQ(screen->currentFilterOption, VideoEditorHomeVC::video);
    // The grid follows the new, empty result: it asks for no tile of the old one.
    EXPECT_EQ(screen->homeCollectionView()->numberOfSections(), 1);
    EXPECT_EQ(screen->homeCollectionView()->numberOfItems(0), 0);
}

TEST_F(CameraRollTest, APhoneGridHasThreeColumnsOf120By110)
{
    auto screen = open();
    EXPECT_EQ(screen->cellWidth, 120);
    EXPECT_EQ(screen->cellHeight, 110);
    auto grid = screen->homeCollectionView();
    grid->layoutIfNeeded();
    auto tile = grid->cellForItem(kit::IndexPath::forItem(0, 0));
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->frame().size, (kit::Size {120, 110}));
    auto tile2 = grid->cellForItem(kit::IndexPath::forItem(1, 0));
    ASSERT_TRUE(tile2);
    EXPECT_EQ(tile2->frame().minY(), tile->frame().minY()) << "side by side";
}

TEST_F(CameraRollTest, ATappedTileOpensTheExtractorOnThatVideo)
{
    ExtractAudioVC::registerScene();
    auto screen = open();
    ASSERT_TRUE(screen->photos);
    ASSERT_EQ(screen->photos->size(), 2u);
    const auto tapped = (*screen->photos)[1];
    screen->didSelectItem(*screen->homeCollectionView(), kit::IndexPath::forItem(1, 0));
    runFor(1);
    auto extractor = std::dynamic_pointer_cast<ExtractAudioVC>(screen->navigationController()->topViewController());
    ASSERT_TRUE(extractor);
    ASSERT_TRUE(extractor->videoAsset);
    EXPECT_EQ(extractor->videoAsset->localIdentifier, tapped.localIdentifier);
    EXPECT_EQ(extractor->videoAsset->file, tapped.file);
}

// Without the photo library the browser shows the shell's permission page,
// reached through the shell operations, so a reset takes it away with the rest.
TEST_F(CameraRollTest, WithoutThePhotoLibraryItShowsTheShellsPermissionPageUntilReset)
{
    library().setAuthorizationStatus(kit::PhotoAuthorizationStatus::Denied);
    auto page = std::make_shared<kit::ViewController>();
    FakeShell::installed().cameraRollPermissionPage = [page] { return page; };
    auto screen = open();
    EXPECT_EQ(screen->navigationController()->presentedViewController(), page);
    EXPECT_FALSE(screen->photos);

    ShellOperations::reset();
    auto again = open();
    EXPECT_EQ(again->navigationController()->presentedViewController(), nullptr);
}

// Each choice of the filter sheet, as the user picks it: the grid shows the
// folder's two clips for "Video & Live Photo" and "Video", none for
// "Live Photo" (the folder has no live photos).
TEST_F(CameraRollTest, EveryFilterChosenFromTheSheetShowsItsTiles)
{
    auto screen = open();
    struct Row {
        const char* choice;
        int tiles;
    };
    for (auto row : {Row {"Video & Live Photo", 2}, Row {"Live Photo", 0}, Row {"Video", 2}, Row {"Video & Live Photo", 2}}) {
        ASSERT_TRUE(kit::testing::tap(*screen->btnFilter())) << row.choice;
        runFor(1);
        ASSERT_TRUE(kit::testing::answerAlert(row.choice)) << row.choice;
        runFor(1);
        auto grid = screen->homeCollectionView();
        grid->layoutIfNeeded();
        EXPECT_EQ(grid->numberOfItems(0), row.tiles) << row.choice;
        EXPECT_EQ(static_cast<int>(grid->visibleCells().size()), row.tiles) << row.choice;
        EXPECT_EQ(screen->messageView()->isHidden(), row.tiles > 0) << row.choice;
    }
}

// Access granted on the permission page: the grid behind it fills as the page
// goes, without leaving the screen.
TEST_F(CameraRollTest, GrantingAccessOnThePermissionPageFillsTheGrid)
{
    library().setAuthorizationStatus(kit::PhotoAuthorizationStatus::NotDetermined);
    runFor(0.1);
    auto page = std::make_shared<kit::ViewController>();
    FakeShell::installed().cameraRollPermissionPage = [page] { return page; };
    auto screen = open();
    ASSERT_EQ(screen->navigationController()->presentedViewController(), page);
    EXPECT_TRUE(screen->homeCollectionView()->visibleCells().empty());

    // What the page does on "Allow access": the answer is kept, the page closes.
    library().setAuthorizationStatus(kit::PhotoAuthorizationStatus::Authorized);
    page->dismiss(true);
    runFor(0.6);
    window->layoutIfNeeded();
    ASSERT_TRUE(screen->photos);
    EXPECT_EQ(screen->photos->size(), 2u);
    EXPECT_EQ(screen->homeCollectionView()->visibleCells().size(), 2u) << "two video tiles show";
    EXPECT_TRUE(screen->messageView()->isHidden());
}
