// The photo-library asset functions over kit's folder library: asset to
// item and to file, local and kept in the cloud, each completing once; the
// failure action; a still saved under a name that is taken.
#include "VideoEditor/Models/VideoEditorModels.h"

#include "Core/CMSConfig.h"
#include "Core/StoreAccess.h"
#include "Core/RadioFavouriteModel.h"
#include "kit/base/AppPaths.h"
#include "kit/cloud/Analytics.h"
#include "kit/cloud/MemoryAnalyticsSink.h"
#include "kit/services/PhotoLibrary.h"
#include "kit/testing/TestEnvironment.h"

#include <atomic>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Gives each test a picture folder with one clip, access to it, and a sink that records the
// analytics events.
class VideoEditorModelsTest : public kit::testing::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        library().setFolder(home / "Pictures");
        library().setAuthorizationStatus(kit::PhotoAuthorizationStatus::Authorized);
        fs::create_directories(library().folder());
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before a test asks for it.
        std::ofstream(library().folder() / "clip.mp4") << "bytes";
        kit::Analytics::addSink(sink);
    }
    void TearDown() override
    {
        // Sinks are registered globally, so this one would go on receiving the events of later
        // tests.
        kit::Analytics::removeAllSinks();
        AppTest::TearDown();
    }
    kit::PhotoLibrary& library() { return kit::PhotoLibrary::shared(); }
    // Looks the asset up anew on each call and needs the file to be there: the result is used
    // without a check.
    kit::PhotoAsset clip() { return *library().asset("clip.mp4"); }

    // Originals live in the cloud: asked for without network, the library says so.
    void keepOriginalsInCloud()
    {
        VideoEditorModels::setVideoRequest([this](const kit::PhotoAsset& asset, const kit::PhotoVideoRequestOptions& options,
                                               std::function<void(std::optional<fs::path>, kit::PhotoRequestInfo)> handler) {
            // Counts both kinds of request, the refused one without network and the repeated one
            // with it.
            ++requests;
            if (!options.networkAccessAllowed) {
                kit::PhotoRequestInfo info;
                info.isInCloud = true;
                return handler(std::nullopt, info);
            }
            // With network allowed the request goes on to the real folder library, which finds the
            // local file as if it had been downloaded.
            library().requestVideo(asset, options, std::move(handler));
        });
    }
    // Counts the recorded events whose "content_type" is the given action; an event without that
    // parameter counts as no match.
    size_t logged(const std::string& action) const
    {
        size_t count = 0;
        for (const auto& event : sink->events())
            count += event.parameters.value("content_type", "") == action;
        return count;
    }

    std::shared_ptr<kit::MemoryAnalyticsSink> sink = std::make_shared<kit::MemoryAnalyticsSink>();
    std::atomic<int> requests = 0;
};

// The completions share ownership of this record, so one that arrives late still writes to a live
// object. The counter is raised after the value is stored, because the tests wait on the counter.
struct Outcome {
    std::atomic<int> calls = 0;
    std::optional<fs::path> url;
    std::optional<VideoItem> item;
};

} // namespace

TEST_F(VideoEditorModelsTest, LocalAndInCloudAssetsGiveTheirFileOnce)
{
    // The first round uses the library as it is, and the second puts the in-cloud request in front
    // of it. Both must give the same file and item.
    for (bool inCloud : {false, true}) {
        if (inCloud)
            keepOriginalsInCloud();
        auto url = std::make_shared<Outcome>();
        auto item = std::make_shared<Outcome>();
        VideoEditorModels::fetchVideoURL(clip(), [url](std::optional<fs::path> found) {
            url->url = found;
            ++url->calls;
        });
        VideoEditorModels::fetchVideoItem(clip(), [item](std::optional<VideoItem> found) {
            item->item = found;
            ++item->calls;
        });
        ASSERT_TRUE(runUntilDone([&] { return url->calls > 0 && item->calls > 0; }));
        // Leaves time for a second completion, which the counts below would show.
        runFor(0.5);
        EXPECT_EQ(url->calls, 1) << inCloud;
        EXPECT_EQ(item->calls, 1) << inCloud;
        EXPECT_EQ(url->url, library().folder() / "clip.mp4") << inCloud;
        ASSERT_TRUE(item->item) << inCloud;
        EXPECT_EQ(item->item->videoId, "clip.mp4");
        EXPECT_EQ(item->item->videoType, "local");
        EXPECT_EQ(item->item->videoURL, "file://" + (library().folder() / "clip.mp4").string());
        EXPECT_FALSE(item->item->videoTitle.value_or("").empty());
    }
    // Two fetches, each asking first without and then with network, make four. The local round
    // does not go through the counting request. The events below appear once in total, so the
    // local round logs neither.
    EXPECT_EQ(requests, 4) << "each in-cloud fetch asks twice";
    EXPECT_EQ(logged("asset-fetch-video-icloud"), 1u);
    EXPECT_EQ(logged("player-fetch-video-icloud"), 1u);
}

TEST_F(VideoEditorModelsTest, AVideoWithNoFileCompletesOnceWithNothing)
{
    // The asset is taken while the file exists, and the file is removed afterwards. The library's
    // record therefore points to nothing when the video is asked for.
    auto asset = clip();
    fs::remove(asset.file);
    auto url = std::make_shared<Outcome>();
    VideoEditorModels::fetchVideoURL(asset, [url](std::optional<fs::path> found) {
        url->url = found;
        ++url->calls;
    });
    ASSERT_TRUE(runUntilDone([&] { return url->calls > 0; }));
    runFor(0.5);
    EXPECT_EQ(url->calls, 1);
    EXPECT_FALSE(url->url);
    EXPECT_EQ(logged("asset-can-not-fetch-video"), 1u);
}

TEST_F(VideoEditorModelsTest, AnAssetWithoutACreationDateIsMyVideo)
{
    kit::PhotoAsset asset = clip();
    // A default date stands for a missing one; the title then falls back to a fixed text.
    asset.creationDate = kit::Date {};
    EXPECT_EQ(VideoEditorModels::makeVideoItem("file:///x.mp4", asset).videoTitle, "My Video");
}

TEST_F(VideoEditorModelsTest, AStillSavedTwiceUnderOneNameKeepsBoth)
{
    // The first save takes the first name. The second draws the same name, finds it taken and
    // draws again, which gives "BBBBBB".
    std::vector<std::string> drawn = {"AAAAAA", "AAAAAA", "BBBBBB"};
    size_t next = 0;
    // The index stops at the last name, so a further draw repeats "BBBBBB" and does not read past
    // the end.
    VideoEditorModels::setNameSource([&] { return drawn[std::min(next++, drawn.size() - 1)]; });
    kit::Image still(4, 4);
    int albumAnswers = 0;
    auto first = VideoEditorModels::saveImage(still, [&](std::optional<std::string> error) {
        EXPECT_FALSE(error);
        ++albumAnswers;
    });
    // The album answers through the completion while the file name is returned directly, so the
    // two are checked separately.
    auto second = VideoEditorModels::saveImage(still, [&](std::optional<std::string>) { ++albumAnswers; });
    runFor(0.5);
    EXPECT_EQ(first, "AAAAAA.png");
    EXPECT_EQ(second, "BBBBBB.png");
    EXPECT_TRUE(fs::exists(kit::AppPaths::documents() / "AAAAAA.png"));
    EXPECT_TRUE(fs::exists(kit::AppPaths::documents() / "BBBBBB.png"));
    EXPECT_EQ(albumAnswers, 2);
    auto rows = StoreAccess::viewContext()->fetch(kit::FetchRequest(RadioFavouriteModel::photoEntity));
    ASSERT_TRUE(rows);
    // One record for each saved file, so the repeated name neither replaced the first record nor
    // left an extra one.
    ASSERT_EQ(rows->size(), 2u);
    for (const auto& row : *rows)
        EXPECT_FALSE(row->text("photoName").value_or("").empty());
}

TEST_F(VideoEditorModelsTest, AStillThatCannotBeWrittenKeepsNoRecordButReachesTheAlbum)
{
    // Documents is a file here: nothing can be written into it.
    fs::remove_all(home / "Documents");
    // A plain file takes the folder's place, so writing the picture fails while the album can
    // still be reached.
    std::ofstream(home / "Documents") << "not a folder";
    kit::Image still(4, 4);
    int albumAnswers = 0;
    auto saved = VideoEditorModels::saveImage(still, [&](std::optional<std::string>) { ++albumAnswers; });
    runFor(0.5);
    // No name is returned, yet the album completion still comes once: the two parts of a save do
    // not depend on each other.
    EXPECT_FALSE(saved);
    EXPECT_EQ(albumAnswers, 1);
    auto rows = StoreAccess::viewContext()->fetch(kit::FetchRequest(RadioFavouriteModel::photoEntity));
    ASSERT_TRUE(rows);
    EXPECT_TRUE(rows->empty()) << "no record of a picture that is not there";
}
