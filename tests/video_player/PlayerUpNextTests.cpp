// The player's up-next list and detail table: where the list comes from,
// when details are fetched, the rows per section, the favourite switch, and
// that late replies and old database observations never replace the list.
#include "PlayerTestSupport.h"

#include "Core/CMSConfig.h"
#include "Core/CoreDataModel.h"
#include "Core/ShellOperations.h"
#include "Core/testing/FakeShell.h"
#include "Home/HomeCellNibs.h"
#include "Home/VideoViewCell.h"
#include "Video/YoutubeAPIModel.h"
#include "Video/YoutubeModel.h"
#include "kit/base/AppPaths.h"
#include "kit/base/UserDefaults.h"
#include "kit/cloud/Database.h"

#include <fstream>

namespace {

// The default empty view count makes a thin item, the kind fetchVideoDetails looks up; pass a
// count such as "12 views" for one that needs no details.
VideoItem upNextVideo(const std::string& id, const std::string& views = "")
{
    VideoItem item;
    item.videoId = id;
    item.videoTitle = "Video " + id;
    item.videoViewCount = views;
    return item;
}

std::vector<VideoItem> videos(std::initializer_list<const char*> ids)
{
    std::vector<VideoItem> list;
    for (const char* id : ids)
        list.push_back(upNextVideo(id));
    return list;
}

// An item without an id becomes an empty string rather than being skipped, so positions and length
// still match the list.
std::vector<std::string> ids(const std::vector<VideoItem>& list)
{
    std::vector<std::string> out;
    for (const auto& item : list)
        out.push_back(item.videoId.value_or(""));
    return out;
}

// The type doubles as the title. An empty key stands for a section that names no list or channel
// of its own.
PlaylistItem entry(const std::string& type, const std::string& key = "", long long priority = 0)
{
    PlaylistItem item;
    item.type = type;
    item.title = type;
    item.key = key;
    item.priority = priority;
    return item;
}

// The data API: records each request and keeps its completion for the test to answer.
class FakeYoutubeModel : public YoutubeModel {
public:
    // One string per request, with its arguments joined by colons, such as "channel:UCkey:20", so
    // a test can compare kind, target and page size at once.
    std::vector<std::string> calls;
    // Related, trending, channel and playlist requests share this vector in the order they were
    // made: pages[1] answers the second request whatever its kind, and pages.back() the latest.
    std::vector<PageCompletion> pages;
    std::vector<VideoCompletion> singles;
    std::vector<ChannelCompletion> channels;

    void requestRelatedVideos(const std::string& videoId, const std::string&, PageCompletion completion) override
    {
        calls.push_back("related:" + videoId);
        pages.push_back(std::move(completion));
    }
    void requestTrendingVideos(const std::string& pageSize, const std::string&, PageCompletion completion) override
    {
        calls.push_back("trending:" + pageSize);
        pages.push_back(std::move(completion));
    }
    void requestChannelVideos(const std::string& channelId, const std::string& pageSize, const std::string&,
        PageCompletion completion) override
    {
        calls.push_back("channel:" + channelId + ":" + pageSize);
        pages.push_back(std::move(completion));
    }
    void requestPlaylistVideos(PlaylistItem playlist, const std::string&, const std::string& pageSize,
        PlaylistCompletion completion) override
    {
        calls.push_back("playlist:" + playlist.key + ":" + pageSize);
        // A playlist completion takes the playlist as a fourth argument, so it is wrapped to fit
        // the three-argument form in pages. Holding it through a shared pointer keeps the lambda
        // copyable even if the completion itself can only be moved.
        pages.push_back([completion = std::make_shared<PlaylistCompletion>(std::move(completion)), playlist](
                            std::vector<VideoItem> items, std::string videoIds, std::string token) {
            (*completion)(std::move(items), std::move(videoIds), std::move(token), playlist);
        });
    }
    // Details come back at once, marked.
    kit::RequestToken loadVideoDetail(std::vector<VideoItem> items, const std::string&, DetailCompletion completion) override
    {
        // The fixed count is a trace: a row showing "9 views" has been through this detail step.
        for (auto& item : items)
            item.videoViewCount = "9 views";
        // Completing before the return means that a test can answer a page and check the rows on
        // the next line, without waiting.
        completion(std::move(items));
        return {};
    }
    void requestSingleVideo(const std::string& videoId, VideoCompletion completion) override
    {
        calls.push_back("single:" + videoId);
        singles.push_back(std::move(completion));
    }
    void requestChannelInfo(const std::string& videoId, ChannelCompletion completion) override
    {
        calls.push_back("channelInfo:" + videoId);
        channels.push_back(std::move(completion));
    }
};

// The page client, faked in the same way: requests are logged as "page:" and the id, and the test
// answers later. Answering with nullopt plays the part of a page on which nothing was found.
class FakePageClient : public YoutubeAPIModel {
public:
    std::vector<std::string> calls;
    std::vector<DetailCompletion> details;
    void fetchVideoDetail(const std::string& videoId, DetailCompletion completion) override
    {
        calls.push_back("page:" + videoId);
        details.push_back(std::move(completion));
    }
};

class PlayerUpNextTest : public PlayerTest {
protected:
    // The view is loaded first so that the detail table exists for the tests. The fakes go in
    // before a test opens or loads anything, so its requests land in their calls.
    void SetUp() override
    {
        PlayerTest::SetUp();
        registerHomeCellNibs();
        controller->view();
        controller->setVideoClients(dataAPI, pageClient);
    }
    // The player is closed while the controller still exists, since the base TearDown releases it.
    void TearDown() override
    {
        ShellOperations::reset();
        controller->closePlayer();
        PlayerTest::TearDown();
    }
    // A database whose "live" child holds the records, as the shell's root.
    kit::DatabaseReference useDatabase(const kit::Json& content)
    {
        // The file names differ from those in PlayerTest::SetUp, so this database does not mix
        // with the empty one made there. failureRecords still reads the earlier file and does not
        // see writes made here.
        const auto sample = home / "upnext-sample.json";
        std::ofstream(sample) << content.dump();
        kit::DatabaseOptions options;
        options.sampleData = sample;
        options.writableCopy = home / "upnext-copy.json";
        // Configuring comes before the reference is taken, so root belongs to the new content and
        // not to the database the base fixture set up.
        kit::Database::configure(options);
        auto root = kit::Database::database().reference();
        // The shell hands out a copy of the same reference that is returned, so a child the test
        // writes through root reaches the list the player observes.
        FakeShell::installed().databaseRoot = [root] { return std::optional(root); };
        return root;
    }
    // The rows are compared by the videoId inside the record, not by the child's key; the tests
    // use the same letter for both to keep them easy to match.
    static kit::Json liveRecord(const std::string& id)
    {
        return { { "videoId", id }, { "videoTitle", "Live " + id }, { "channelID", "c" }, { "videoDescription", "" },
            { "isLive", true }, { "isShowVideoAd", false }, { "priority", 1 } };
    }

    std::shared_ptr<FakeYoutubeModel> dataAPI = std::make_shared<FakeYoutubeModel>();
    std::shared_ptr<FakePageClient> pageClient = std::make_shared<FakePageClient>();
};

// Each case sets all the inputs of the choice, calls loadRelatedVideos once and compares the
// requests made and the rows left. The requests in the table are not answered, so the expected
// rows are those standing while a reply is awaited.
TEST_F(PlayerUpNextTest, TheListComesFromTheSegmentTheSourceListOrRelatedVideos)
{
    // Eleven characters, where the third case uses ten: with nothing chosen, the longer id leads
    // to a related request and the shorter one to the queue's own items.
    const std::string id11 = "abcdefghijk";
    struct Case {
        const char* name;
        std::optional<PlaylistItem> segment;
        std::optional<PlaylistItem> related;
        std::string id;
        std::vector<VideoItem> queue; // playlistItems
        std::vector<VideoItem> shown; // videoItems before
        std::optional<ChannelItem> channel;
        std::vector<std::string> calls;
        std::vector<std::string> after;
    };
    ChannelItem known;
    known.channelId = "UCknown";
    // A chosen segment decides before the source list: PL1 as the source alone still asks for
    // related videos, but under the live segment it gives "playlist:PL1:10". A known channel wins
    // over the segment's key, so UCkey becomes UCknown. Trending and channel pages ask for 20
    // items, playlist pages for 10.
    const Case cases[] = {
        { "nothing chosen, 11-char id", {}, {}, id11, {}, {}, {}, { "related:" + id11 }, {} },
        { "nothing chosen, rows shown", {}, {}, id11, {}, videos({ "x" }), {}, {}, { "x" } },
        { "nothing chosen, 10-char id", {}, {}, "abcdefghij", videos({ "q1", "q2" }), {}, {}, {}, { "q1", "q2" } },
        { "source list live without key", {}, entry("live"), id11, {}, {}, {}, {}, {} },
        { "source list playlist", {}, entry("playlist", "PL1"), id11, {}, {}, {}, { "related:" + id11 }, {} },
        { "segment related", entry("related"), {}, id11, {}, {}, {}, { "related:" + id11 }, {} },
        { "segment mostPopular", entry("mostPopular"), {}, id11, {}, {}, {}, { "trending:20" }, {} },
        { "segment channel by key", entry("channel", "UCkey"), {}, id11, {}, {}, {}, { "channel:UCkey:20" }, {} },
        { "segment channel known", entry("channel", "UCkey"), {}, id11, {}, {}, known, { "channel:UCknown:20" }, {} },
        { "segment live without list", entry("live"), {}, id11, {}, videos({ "x" }), {}, {}, {} }, // not another tab's rows
        { "segment live with list", entry("live"), entry("playlist", "PL1"), id11, {}, {}, {}, { "playlist:PL1:10" }, {} },
        { "segment highlight without list", entry("highlight"), {}, id11, {}, {}, {}, {}, {} },
        { "segment playlist with queue", entry("playlist"), {}, id11, videos({ "q1" }), {}, {}, {}, { "q1" } },
        { "segment playlist empty queue", entry("playlist"), {}, id11, {}, {}, {}, { "related:" + id11 }, {} },
        { "segment other, empty", entry("other"), {}, id11, {}, {}, {}, { "related:" + id11 }, {} },
        { "segment other, rows shown", entry("other"), {}, id11, {}, videos({ "x" }), {}, {}, { "x" } },
    };
    for (const auto& c : cases) {
        // One controller serves all the cases, so the log is cleared and each input is set again,
        // empty ones included; otherwise the rows or channel of one case would decide the next.
        dataAPI->calls.clear();
        controller->setCurrentItem(upNextVideo(c.id));
        controller->upNext().setCurrentVideoSegmentItem(c.segment);
        controller->queue().setRelatedPlaylist(c.related);
        controller->queue().setPlaylistItems(c.queue);
        controller->queue().setVideoItems(c.shown);
        controller->detailLoader().setCurrentChannelItem(c.channel);
        controller->upNext().loadRelatedVideos();
        EXPECT_EQ(dataAPI->calls, c.calls) << c.name;
        EXPECT_EQ(ids(controller->queue().videoItems()), c.after) << c.name;
    }
    // A live video from a screen without a list shows the live list instead.
    useDatabase({ { "live", { { "a", liveRecord("a") } } } });
    // The path is relative to the root the shell returns, and matches the "live" child written
    // above.
    CMSConfig::settings().firebasePaths.liveItemPath = "live";
    dataAPI->calls.clear();
    auto live = upNextVideo(id11);
    live.isLive = true;
    controller->setCurrentItem(live);
    controller->upNext().setCurrentVideoSegmentItem(std::nullopt);
    controller->queue().setRelatedPlaylist(std::nullopt);
    controller->queue().setVideoItems({});
    controller->upNext().loadRelatedVideos();
    // The database answers later, unlike the fakes, so the rows are polled for. The ASSERT stops
    // the test if they do not come.
    ASSERT_TRUE(runUntilDone([&] { return !controller->queue().videoItems().empty(); }));
    EXPECT_EQ(ids(controller->queue().videoItems()), std::vector<std::string> { "a" });
    // No request in the log shows that the row came from the database and not from a related list
    // for this eleven-character id.
    EXPECT_TRUE(dataAPI->calls.empty());

    // The Live tab after the Popular tab: the live list, not the popular rows.
    controller->setCurrentItem(upNextVideo(id11));
    controller->upNext().setCurrentVideoSegmentItem(entry("mostPopular"));
    controller->upNext().loadRelatedVideos();
    // The latest completion is the trending one; those left over from the table stay unanswered
    // before it in pages.
    dataAPI->pages.back()(videos({ "p1", "p2" }), "p1,p2", "");
    ASSERT_EQ(ids(controller->queue().videoItems()), (std::vector<std::string> { "p1", "p2" }));
    // Choosing the segment starts the load by itself. The rows must be emptied within this call,
    // because the live list arrives only later.
    controller->detailTable().didSelectedSegmentItemWithItem(entry("live"));
    EXPECT_TRUE(controller->queue().videoItems().empty()) << "no popular rows under Live while the live list loads";
    ASSERT_TRUE(runUntilDone([&] { return !controller->queue().videoItems().empty(); }));
    EXPECT_EQ(ids(controller->queue().videoItems()), std::vector<std::string> { "a" });
    kit::Database::reset();
}

TEST_F(PlayerUpNextTest, RepliesForAnEarlierSourceOrVideoAreDropped)
{
    controller->setCurrentItem(upNextVideo("abcdefghijk"));
    controller->upNext().setCurrentVideoSegmentItem(entry("related"));
    controller->upNext().loadRelatedVideos();
    controller->detailTable().didSelectedSegmentItemWithItem(entry("mostPopular"));
    // Index 0 is the related request and index 1 the trending one that choosing the segment made.
    // The check guards the indexing below.
    ASSERT_EQ(dataAPI->pages.size(), 2u);
    // The trending list answers first; the earlier related reply comes late.
    dataAPI->pages[1](videos({ "t1", "t2" }), "t1,t2", "");
    dataAPI->pages[0](videos({ "r1" }), "r1", "");
    // The related reply must neither replace the trending rows nor be added to them, although its
    // completion is still callable.
    EXPECT_EQ(ids(controller->queue().videoItems()), (std::vector<std::string> { "t1", "t2" }));
    EXPECT_EQ(controller->queue().videoItems()[0].videoViewCount, "9 views");
    // An empty list leaves the rows in place.
    controller->upNext().loadRelatedVideos();
    // This reply belongs to the current source, so it is its emptiness, not its age, that leaves
    // t1 and t2 standing.
    dataAPI->pages.back()({}, "", "");
    EXPECT_EQ(controller->queue().videoItems().size(), 2u);

    // The player closed while a reply was on its way.
    controller->setCurrentItem(upNextVideo("abcdefghijk"));
    controller->upNext().setCurrentVideoSegmentItem(entry("mostPopular"));
    controller->upNext().loadRelatedVideos();
    // The completion is taken out before closing, so the test can still call it afterwards, as a
    // slow network reply would.
    auto pending = std::move(dataAPI->pages.back());
    controller->closePlayer();
    pending(videos({ "late" }), "late", "");
    // Two things are held here: closing removes the earlier rows t1 and t2, and the late reply
    // does not bring in a new one.
    EXPECT_TRUE(controller->queue().videoItems().empty());
}

TEST_F(PlayerUpNextTest, AnOldDatabaseListNoLongerReplacesTheRows)
{
    auto root = useDatabase({ { "live", { { "a", liveRecord("a") } } } });
    controller->setCurrentItem(upNextVideo("abcdefghijk"));
    // With the key "live" the source list is read from the database; the same type without a key
    // loads nothing, as the table in the first test shows.
    controller->queue().setRelatedPlaylist(entry("live", "live"));
    controller->upNext().loadRelatedVideos();
    ASSERT_TRUE(runUntilDone([&] { return controller->queue().videoItems().size() == 1; }));
    root.child("live/b").setValue(liveRecord("b"));
    // The second row proves that the observation is running and follows new children. Without this
    // step the check after the switch could pass merely because updates had never worked.
    ASSERT_TRUE(runUntilDone([&] { return controller->queue().videoItems().size() == 2; }));

    // Another segment: the database list stops replacing the rows.
    controller->detailTable().didSelectedSegmentItemWithItem(entry("mostPopular"));
    dataAPI->pages.back()(videos({ "t1" }), "t1", "");
    root.child("live/c").setValue(liveRecord("c"));
    // That something does not happen cannot be polled for, so the loop runs for half a second to
    // give a leftover observation time to deliver. If it did, the rows would be the live records
    // a, b and c instead of t1.
    runFor(0.5);
    EXPECT_EQ(ids(controller->queue().videoItems()), std::vector<std::string> { "t1" });
    kit::Database::reset();
}

// Two conditions open the fetch: an empty view count and a playlist setting. The video setting
// then picks the client: the page client when it is present, the data API when it is not.
TEST_F(PlayerUpNextTest, DetailsAreFetchedOnlyForThinItemsWithThePlaylistSetting)
{
    // A reference, so each assignment below changes the settings the loader reads; a copy would
    // leave every case running on the same values.
    auto& api = CMSConfig::settings().youtubeAPI;
    struct Case {
        const char* name;
        std::string views;
        std::optional<std::string> playlistURL, videoURL;
        std::vector<std::string> page, data;
    };
    const Case cases[] = {
        { "counted already", "12 views", "p", "v", {}, {} },
        { "no playlist setting", "", std::nullopt, "v", {}, {} },
        { "page client first", "", "p", "v", { "page:abcdefghijk" }, {} },
        { "data API only", "", "p", std::nullopt, {}, { "single:abcdefghijk" } },
    };
    for (const auto& c : cases) {
        pageClient->calls.clear();
        dataAPI->calls.clear();
        api.playlistURL = c.playlistURL;
        api.videoURL = c.videoURL;
        controller->detailLoader().fetchVideoDetails(upNextVideo("abcdefghijk", c.views));
        EXPECT_EQ(pageClient->calls, c.page) << c.name;
        EXPECT_EQ(dataAPI->calls, c.data) << c.name;
    }
    // The page client finds nothing: the data API is asked; its item becomes current.
    api.playlistURL = "p";
    api.videoURL = "v";
    controller->setCurrentItem(upNextVideo("abcdefghijk"));
    controller->detailLoader().fetchVideoDetails(*controller->currentItem());
    // Cleared after the fetch has started, so whatever is logged next was caused by the page
    // client's empty answer.
    dataAPI->calls.clear();
    pageClient->details.back()(std::nullopt);
    EXPECT_EQ(dataAPI->calls, std::vector<std::string> { "single:abcdefghijk" });
    dataAPI->singles.back()(upNextVideo("abcdefghijk", "77 views"));
    // The reply has the same id as the current item but a count of "77 views", so the new count
    // shows that the item was replaced.
    EXPECT_EQ(controller->currentItem()->videoViewCount, "77 views");

    // The web player setting ends the opening before any details request.
    CMSConfig::settings().isEnableYTWebPlayer = true;
    pageClient->calls.clear();
    dataAPI->calls.clear();
    controller->playVideoItem(upNextVideo("abcdefghijk"));
    EXPECT_TRUE(pageClient->calls.empty());
    // The "single:" prefix alone is counted because it marks a details request; a request for
    // another list would not fail this check.
    EXPECT_EQ(std::count_if(dataAPI->calls.begin(), dataAPI->calls.end(), [](const std::string& call) { return call.rfind("single:", 0) == 0; }), 0);
}

// The sections are addressed by their place in the settings: 0 info, 1 control, 2 playlist, 3
// related, 4 asset and 5 a type the table does not know.
TEST_F(PlayerUpNextTest, RowsPerSectionFollowTheSettingsAndTheChosenSegment)
{
    auto& settings = CMSConfig::settings();
    settings.videoRelatedSections = { entry("videoInfo"), entry("control"), entry("playlist"), entry("related"),
        entry("asset"), entry("unknown") };
    auto table = controller->tblVideoDetail();
    ASSERT_TRUE(table);
    // The current id matches the fourth of the twenty items, which is why row 3 of section 3 is
    // later expected to be highlighted.
    controller->setCurrentItem(upNextVideo("v3"));
    std::vector<VideoItem> twenty;
    for (int i = 0; i < 20; ++i)
        twenty.push_back(upNextVideo("v" + std::to_string(i)));
    controller->queue().setVideoItems(twenty);
    controller->assets().setAssetItems(std::vector<kit::PhotoAsset>(2));
    controller->upNext().setCurrentVideoSegmentItem(entry("mostPopular"));
    // Counts are taken afresh at each call, so the same lambda shows the effect of changing the
    // segment without reloading the table.
    auto rows = [&] {
        std::vector<int> counts;
        for (int section = 0; section < controller->detailTable().numberOfSections(*table); ++section)
            counts.push_back(controller->detailTable().numberOfRows(*table, section));
        return counts;
    };
    // Under mostPopular the playlist section is empty; choosing related below raises it from 0 to
    // 20 while the other sections keep their counts.
    EXPECT_EQ(rows(), (std::vector<int> { 1, 1, 0, 20, 2, 0 }));
    controller->upNext().setCurrentVideoSegmentItem(entry("related"));
    EXPECT_EQ(rows(), (std::vector<int> { 1, 1, 20, 20, 2, 0 }));
    // The unknown type keeps its place as a section but takes no space, so the index of each other
    // section still matches the settings.
    EXPECT_EQ(controller->detailTable().heightForRow(*table, { 5, 0 }), 0);
    // Section 9 lies beyond the six configured; it must give 0 rather than read past the end of
    // the list.
    EXPECT_EQ(controller->detailTable().numberOfRows(*table, 9), 0);

    // The row of the playing video is highlighted; the others are not.
    auto playing = std::dynamic_pointer_cast<VideoViewCell>(controller->detailTable().cellForRow(*table, { 3, 3 }));
    auto other = std::dynamic_pointer_cast<VideoViewCell>(controller->detailTable().cellForRow(*table, { 3, 4 }));
    ASSERT_TRUE(playing && other);
    EXPECT_FALSE(playing->highlightView.lock()->isHidden());
    EXPECT_TRUE(other->highlightView.lock()->isHidden());
    EXPECT_TRUE(std::dynamic_pointer_cast<VideoInfoViewCell>(controller->detailTable().cellForRow(*table, { 0, 0 })));
    // The pointers are compared, not the types: the info row has to be the very cell that
    // videoInfoHeader() holds, because a second one would not receive changes made through it.
    EXPECT_EQ(controller->detailTable().videoInfoHeader().get(), controller->detailTable().cellForRow(*table, { 0, 0 }).get());

    // A tap plays the row's video.
    controller->detailTable().didSelectRow(*table, { 3, 5 });
    EXPECT_EQ(controller->currentItem()->videoId, "v5");
    EXPECT_NE(std::find(actions().begin(), actions().end(), "videodetail-video-playlist-clicked"), actions().end());
}

TEST_F(PlayerUpNextTest, SegmentHeaderIsChosenOnceAndKeptFromItemToItem)
{
    auto table = controller->tblVideoDetail();
    auto& settings = CMSConfig::settings();
    // With a single segment there is nothing to choose between, so it is selected at once and the
    // table gets the empty header in place of the segment view.
    settings.videoSengmentItems = { entry("related") };
    controller->setCurrentItem(upNextVideo("abcdefghijk"));
    controller->upNext().setupVideoSegment();
    EXPECT_EQ(table->tableHeaderView(), controller->detailTable().emptyView());
    ASSERT_TRUE(controller->upNext().currentVideoSegmentItem());
    EXPECT_EQ(controller->upNext().currentVideoSegmentItem()->type, "related");

    // The choice made above has to be cleared, since setupVideoSegment keeps an existing one.
    controller->upNext().setCurrentVideoSegmentItem(std::nullopt);
    settings.videoSengmentItems = { entry("related"), entry("mostPopular") };
    controller->queue().setVideoItems(videos({ "a", "b" }));
    controller->upNext().setupVideoSegment();
    EXPECT_EQ(table->tableHeaderView(), controller->detailTable().videoSegmentView());
    // The rows on show when the segments are set up are copied to playlistItems, so a and b can
    // serve as the playlist after another segment has replaced videoItems.
    EXPECT_EQ(ids(controller->queue().playlistItems()), (std::vector<std::string> { "a", "b" }));
    controller->upNext().setCurrentVideoSegmentItem(entry("mostPopular"));
    // A second setup, as for the next item, must keep mostPopular rather than go back to related,
    // the first entry.
    controller->upNext().setupVideoSegment();
    EXPECT_EQ(controller->upNext().currentVideoSegmentItem()->type, "mostPopular");
}

TEST_F(PlayerUpNextTest, FavouriteSwitchWritesAndRemovesTheRecordAndTheMark)
{
    auto& store = CoreDataModel::shared();
    auto& defaults = kit::UserDefaults::standard();
    // No item is current yet, so the switch has nothing to record; the check makes sure that no
    // record with an empty id is written.
    controller->detailTable().videoInfoDidChangeFavorite(true);
    EXPECT_FALSE(store.isFavouriteVideo("", VideoLocalKind::favorite));

    auto item = upNextVideo("abcdefghijk");
    item.videoThumbnail = "https://img.example/t.jpg";
    controller->setCurrentItem(item);
    controller->detailTable().videoInfoDidChangeFavorite(true);
    EXPECT_TRUE(store.isFavouriteVideo("abcdefghijk", VideoLocalKind::favorite));
    // A favourite is kept in two places: a record in the store and a "1" in the user defaults
    // under the bare video id. Switching it off has to remove both, or they would disagree about
    // the same video.
    EXPECT_EQ(defaults.stringForKey("abcdefghijk"), "1");
    auto favourites = store.loadFavouriteVideos(VideoLocalKind::favorite);
    // An ASSERT, because the next lines index the first record; a size of 1 also shows that
    // switching on wrote no duplicate.
    ASSERT_EQ(favourites.size(), 1u);
    EXPECT_EQ(favourites[0].videoTitle, "Video abcdefghijk");
    EXPECT_EQ(favourites[0].videoType, "video");

    controller->detailTable().videoInfoDidChangeFavorite(false);
    EXPECT_FALSE(store.isFavouriteVideo("abcdefghijk", VideoLocalKind::favorite));
    EXPECT_FALSE(defaults.stringForKey("abcdefghijk"));

    controller->detailTable().videoHeaderDidChangeFavorite(true);
    // The header's switch saves the type "local" where the info row's saves "video". The earlier
    // record was removed above, so index 0 is the new one.
    EXPECT_EQ(store.loadFavouriteVideos(VideoLocalKind::favorite)[0].videoType, "local");
}

} // namespace
