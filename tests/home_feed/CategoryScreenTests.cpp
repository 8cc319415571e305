// The category list: which client each source asks, the page state and
// completions, database paging, the "No data" alert, the bookmark, the tab
// lookup, the segments and their bar, and remote controls.
#include "Core/CMSConfig.h"
#include "Core/CoreDataModel.h"
#include "Core/ShellOperations.h"
#include "Core/testing/FakeShell.h"
#include "Video/testing/FakeVideoPlayer.h"
#include "Core/StoreContainer.h"
#include "Home/CategoryViewController.h"
#include "Home/testing/FakeHomeHandOver.h"
#include "Home/HomeHandOver.h"
#include "Video/YoutubeModel.h"
#include "kit/base/UserDefaults.h"
#include "kit/cloud/Analytics.h"
#include "kit/cloud/Database.h"
#include "kit/cloud/MemoryAnalyticsSink.h"
#include "kit/testing/cloud/FakeDatabaseServer.h"
#include "kit/testing/ui/ScreenDriver.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Application.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

namespace {

using kit::Json;

// Records what is asked and keeps the last completion of each kind.
class FakeVideoClient : public YoutubeModel {
public:
    void requestPlaylistVideos(PlaylistItem playlist, const std::string& token, const std::string& size,
        PlaylistCompletion completion) override
    {
        // Each call becomes one line of text with the token in brackets, so a first page reads
        // "playlist PL1 20 []". The completion is stored and not run: the test decides when the
        // answer comes and what it holds.
        calls.push_back("playlist " + playlist.key + " " + size + " [" + token + "]");
        playlistAnswer = std::move(completion);
    }
    void requestChannelVideos(const std::string& id, const std::string& size, const std::string& token,
        PageCompletion completion) override
    {
        calls.push_back("channel " + id + " " + size + " [" + token + "]");
        // Channel, trending and related requests share this one slot, so a later request of one
        // kind replaces the waiting completion of another.
        pageAnswer = std::move(completion);
    }
    void requestTrendingVideos(const std::string& size, const std::string& token, PageCompletion completion) override
    {
        calls.push_back("trending " + size + " [" + token + "]");
        pageAnswer = std::move(completion);
    }
    void requestRelatedVideos(const std::string& id, const std::string& token, PageCompletion completion) override
    {
        // This request takes no page size, so its line has none either.
        calls.push_back("related " + id + " [" + token + "]");
        pageAnswer = std::move(completion);
    }
    kit::RequestToken loadVideoDetail(std::vector<VideoItem> items, const std::string& videoIds, DetailCompletion completion) override
    {
        calls.push_back("detail " + videoIds);
        // Kept so a test can send the same videos back as the detailed answer, or change them
        // first, as the paging test does with a priority.
        detailItems = std::move(items);
        detailAnswer = std::move(completion);
        return {};
    }
    std::vector<std::string> calls;
    // The completions are filled by the matching request. A test has to make the screen ask before
    // it calls one.
    PlaylistCompletion playlistAnswer;
    PageCompletion pageAnswer;
    DetailCompletion detailAnswer;
    std::vector<VideoItem> detailItems;
};

// The priority defaults to 1 because the screen leaves out videos with priority 0; with that as
// the default, the lists in these tests would come out empty.
VideoItem video(const std::string& id, long long priority = 1)
{
    VideoItem item;
    item.videoId = id;
    item.videoTitle = "Video " + id;
    item.videoThumbnail = "https://img.test/" + id + ".jpg";
    item.priority = priority;
    return item;
}

std::vector<VideoItem> videos(std::initializer_list<const char*> videoIds)
{
    std::vector<VideoItem> list;
    for (const char* id : videoIds)
        list.push_back(video(id));
    return list;
}

// Builds the item that tells the screen where its videos come from: type picks the request and key
// is the id sent with it.
PlaylistItem source(const std::string& type, const std::string& key, const std::string& title = "Source")
{
    PlaylistItem item;
    item.type = type;
    item.key = key;
    item.title = title;
    item.priority = 1;
    return item;
}

// Reduces a list to its ids, so a failed comparison shows which videos are there and in what
// order.
std::vector<std::string> videoIds(const std::vector<VideoItem>& list)
{
    std::vector<std::string> out;
    for (const auto& item : list)
        out.push_back(item.videoId.value_or(""));
    return out;
}

// Opens the screen with a fake client, player and shell, and records what it does in three places:
// log for player and banner calls in order, tracked for screen events, and sink for analytics.
// Tests compare whole lists, so an unexpected extra call fails them too.
class CategoryScreenTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // Sinks are global, so those left by others are removed first and the test's own sink is
        // the one whose events are read.
        kit::Analytics::removeAllSinks();
        kit::Analytics::addSink(sink);
        auto& shell = FakeShell::installed();
        shell.trackScreenEvent = [this](const std::string& screen, const std::string& event) { tracked.push_back(screen + " " + event); };
        FakeVideoPlayer::installed().playVideoWithPlaylist = [this](const VideoItem& item, const std::optional<std::vector<VideoItem>>& list,
                                 const std::optional<PlaylistItem>&) {
            // The entry gives the id and the size of the list, such as "play c of 3". A call
            // without a list counts as 0.
            log.push_back("play " + item.videoId.value_or("") + " of " + std::to_string(list ? list->size() : 0));
        };
        FakeVideoPlayer::installed().playVideosShuffled = [this](const std::vector<VideoItem>& list) { log.push_back("shuffle " + std::to_string(list.size())); };
        FakeVideoPlayer::installed().onResumeVideo = [this] { log.push_back("video play"); return true; };
        FakeVideoPlayer::installed().onPauseVideo = [this] { log.push_back("video pause"); };
        FakeVideoPlayer::installed().onTogglePlayPause = [this] { log.push_back("toggle"); };
        FakeVideoPlayer::installed().onPlayNextVideo = [this] { log.push_back("next"); };
        FakeVideoPlayer::installed().onPlayPreviousVideo = [this] { log.push_back("previous"); };
        FakeHomeHandOver::installed().placeBannerAboveTabBar = [this] { log.push_back("banner above tab bar"); };
        CategoryViewController::registerScene();
    }
    void TearDown() override
    {
        // The order matters: the screen goes first, while the services it may still call are in
        // place. The database client is then reset before its fake server is destroyed, and the
        // base class cleans up last.
        screen.reset();
        ShellOperations::reset();
        HomeHandOver::resetServices();
        kit::Analytics::removeAllSinks();
        kit::Database::reset();
        database.reset();
        UITest::TearDown();
    }
    // Shows a new screen and makes it the current one. Calling it again replaces the member, so a
    // test that needs the earlier screen alive must hold the returned pointer. Without an item the
    // screen has to find its own section by its tab name.
    std::shared_ptr<CategoryViewController> open(std::optional<PlaylistItem> item, const std::string& tab = "")
    {
        screen = std::make_shared<CategoryViewController>(tab);
        // The client has to be in place before the item is handed over and the view appears, so
        // that even the first request reaches the fake.
        screen->useVideoClient(client);
        if (item)
            screen->receiveMenuItem(*item, false);
        show(kit::NavigationController::withRoot(screen));
        runFor(0.1);
        return screen;
    }
    // Reads the content_type of each analytics event in the order sent. An event without that
    // parameter gives an empty string and still takes its place in the list.
    std::vector<std::string> actions() const
    {
        std::vector<std::string> names;
        for (const auto& event : sink->events())
            names.push_back(event.parameters.value("content_type", ""));
        return names;
    }
    std::vector<std::string> toasts() const
    {
        std::vector<std::string> texts;
        // Looks only at labels lying directly in the key window, which is where this test finds
        // the toast; labels inside the screens are not counted.
        for (const auto& view : kit::Application::shared().keyWindow()->subviews())
            if (auto label = std::dynamic_pointer_cast<kit::Label>(view))
                texts.push_back(label->text());
        return texts;
    }
    // Call this before the screen is opened, since the first load already reads from the database.
    // The server is a member so that its requests can be inspected later and it outlives the load.
    void useDatabase(Json contents)
    {
        database = std::make_unique<kit::testing::FakeDatabaseServer>(std::move(contents));
        kit::DatabaseOptions options;
        options.databaseUrl = database->url() + "/";
        kit::Database::configure(options);
    }

    std::shared_ptr<FakeVideoClient> client = std::make_shared<FakeVideoClient>();
    std::shared_ptr<kit::MemoryAnalyticsSink> sink = std::make_shared<kit::MemoryAnalyticsSink>();
    std::shared_ptr<CategoryViewController> screen;
    std::unique_ptr<kit::testing::FakeDatabaseServer> database;
    std::vector<std::string> log;
    std::vector<std::string> tracked;
};

TEST_F(CategoryScreenTest, EachSourceAsksItsClient)
{
    // For a related source this stored id takes precedence over the item's own key, which is why
    // the table expects "related last" and not "related fallback".
    kit::UserDefaults::standard().setString("VideoRecentPlayedKey", "last");
    // A type that none of the other rows name is asked for as a playlist, as the last row shows.
    // The playlist, channel and trending requests carry a page size of 20.
    const std::pair<PlaylistItem, std::string> table[] = {
        { source("playlist", "PL1"), "playlist PL1 20 []" },
        { source("channel", "UC1"), "channel UC1 20 []" },
        { source("mostPopular", ""), "trending 20 []" },
        { source("related", "fallback"), "related last []" },
        { source("anything", "PL2"), "playlist PL2 20 []" },
    };
    for (const auto& [item, expected] : table) {
        // All screens share one client, so the list is emptied to leave exactly the request of the
        // screen opened next.
        client->calls.clear();
        open(item);
        EXPECT_EQ(client->calls, std::vector<std::string> { expected }) << item.type;
        EXPECT_EQ(screen->lblHeaderTitle()->text(), "Source");
        // No completion has been run, so the load is still open.
        EXPECT_TRUE(screen->loadingData());
    }
    // Without the stored id the item's key is used. With an empty key as well there is nothing to
    // ask for, and the screen sends no request.
    kit::UserDefaults::standard().removeObject("VideoRecentPlayedKey");
    client->calls.clear();
    open(source("related", "fallback"));
    EXPECT_EQ(client->calls, std::vector<std::string> { "related fallback []" });
    client->calls.clear();
    open(source("related", ""));
    EXPECT_TRUE(client->calls.empty()) << "no id, no request";
    EXPECT_EQ(tracked.back(), "CategoryVC Source");
}

TEST_F(CategoryScreenTest, PlaylistPagesAppendAndTheTokenRuleEndsPaging)
{
    open(source("playlist", "PL1"));
    // The ids "a,b" mean that these videos still need their details, so a second request follows
    // and the list waits for its answer. The token is taken over at once.
    client->playlistAnswer(videos({ "a", "b" }), "a,b", "T1", source("playlist", "PL1"));
    EXPECT_EQ(client->calls.back(), "detail a,b");
    EXPECT_TRUE(screen->isShouldLoadMore());
    EXPECT_EQ(screen->nextpageToken(), "T1");
    auto detailed = client->detailItems;
    // Changed in the detailed answer and not in the first one, so the filter has to work on the
    // videos that come back from the detail request.
    detailed[1].priority = 0;
    client->detailAnswer(detailed);
    EXPECT_EQ(videoIds(screen->videoItems()), (std::vector<std::string> { "a" })) << "priority 0 is left out";
    EXPECT_FALSE(screen->loadingData());

    // Near the end: one page, logged once.
    kit::ScrollView table;
    // Content of 2000 in a frame of 600 ends at offset 1400. At 1300 there are 100 points left and
    // the next page is asked for; at 1299 there are 101 and nothing happens.
    table.setFrame({ 0, 0, 375, 600 });
    table.setContentSize({ 375, 2000 });
    table.setContentOffset({ 0, 1299 });
    EXPECT_FALSE(screen->loadNextPageIfNeeded(table));
    table.setContentOffset({ 0, 1300 });
    EXPECT_TRUE(screen->loadNextPageIfNeeded(table));
    EXPECT_FALSE(screen->loadNextPageIfNeeded(table)) << "a page is loading";
    EXPECT_EQ(client->calls.back(), "playlist PL1 20 [T1]");
    EXPECT_EQ(actions(), std::vector<std::string> { "category-paging" });
    // The answer brings back the token it was asked with. Going on would fetch the same page
    // again, so paging ends, yet the page's video "c" is still added.
    client->playlistAnswer(videos({ "c" }), "c", "T1", source("playlist", "PL1"));
    EXPECT_FALSE(screen->isShouldLoadMore()) << "the same token again";
    EXPECT_FALSE(screen->isLoadingPaging());
    client->detailAnswer(client->detailItems);
    EXPECT_EQ(videoIds(screen->videoItems()), (std::vector<std::string> { "a", "c" }));

    // Complete items (no ids) show at once.
    open(source("playlist", "PL9"));
    // With an empty id string no detail request is needed, so the video shows without detailAnswer
    // being called. A new token keeps paging open.
    client->playlistAnswer(videos({ "x" }), "", "T9", source("playlist", "PL9"));
    EXPECT_EQ(videoIds(screen->videoItems()), (std::vector<std::string> { "x" }));
    EXPECT_TRUE(screen->isShouldLoadMore());
}

TEST_F(CategoryScreenTest, AnEmptyOrFailedPlaylistShowsNoDataAndCanLoadAgain)
{
    open(source("playlist", "PL1"));
    client->playlistAnswer({}, "", "", source("playlist", "PL1"));
    // Gives the alert time to be presented before it is looked up.
    runFor(1);
    auto alert = kit::testing::presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), "No data");
    EXPECT_EQ(alert->message(), "This playlist has not data. Please try other!");
    // The load has to end on an empty answer too. If the flag stayed set, the screen would count
    // as loading and could block a later attempt.
    EXPECT_FALSE(screen->loadingData()) << "a failed page ends the load";
}

TEST_F(CategoryScreenTest, ChannelAndTrendingPagesAppendDetailedVideos)
{
    open(source("channel", "UC1"));
    // These sources use the page completion but take the same path: ids, then details, then the
    // list.
    client->pageAnswer(videos({ "a", "b" }), "a,b", "N1");
    EXPECT_EQ(client->calls.back(), "detail a,b");
    client->detailAnswer(client->detailItems);
    EXPECT_EQ(videoIds(screen->videoItems()), (std::vector<std::string> { "a", "b" }));
    EXPECT_TRUE(screen->isShouldLoadMore());
    // The number of calls is noted so that the check proves loadData sent a request. The
    // completion it stored is the one answered next.
    const auto asked = client->calls.size();
    screen->loadData();
    ASSERT_GT(client->calls.size(), asked) << "the next page is asked for";
    // An empty page with an empty token ends paging, whereas the page before it had left paging
    // open.
    client->pageAnswer({}, "", "");
    EXPECT_FALSE(screen->isShouldLoadMore()) << "an empty page ends paging";
}

TEST_F(CategoryScreenTest, DatabaseSourceGrowsItsWindowAndReplacesTheList)
{
    // Three records, keyed v0 to v2, each with priority 1 so that the filter on priority 0 doesn't
    // drop them.
    Json list = Json::object();
    for (int index = 0; index < 3; ++index)
        list["v" + std::to_string(index)] = { { "priority", 1 }, { "videoId", "db" + std::to_string(index) },
            { "videoTitle", "T" }, { "channelID", "" }, { "videoDescription", "" }, { "isLive", false }, { "isShowVideoAd", false } };
    useDatabase({ { "videos", list } });
    open(source("firebase", "videos"));
    ASSERT_TRUE(runUntilDone([&] { return screen->videoItems().size() == 3; }));
    // The index already points at the page to load next: 2 after the first load and 3 after the
    // second.
    EXPECT_EQ(screen->currentPageIndex(), 2);
    screen->loadData();
    ASSERT_TRUE(runUntilDone([&] { return screen->currentPageIndex() == 3; }));
    EXPECT_EQ(screen->videoItems().size(), 3u) << "replaced, not appended";
    std::vector<std::string> limits;
    // Collects the limit of those requests that have one and skips the others, so extra database
    // traffic doesn't disturb the comparison.
    for (const auto& request : database->requests())
        if (request.parameters.count("limitToLast"))
            limits.push_back(request.parameters.at("limitToLast"));
    // A database source pages by asking for more of the end of the list: 20 records, then 2 x 20 =
    // 40. The second answer contains the first again, so appending would show the three videos
    // twice.
    EXPECT_EQ(limits, (std::vector<std::string> { "20", "40" }));
}

TEST_F(CategoryScreenTest, BookmarkTogglesTheStoredRowTheMarkAndTheButton)
{
    // Both settings are made before the screen opens: one makes the bookmark button show, the
    // other gives the colour it takes once the playlist is stored.
    CMSConfig::settings().isEnableAddToPlaylist = true;
    CMSConfig::settings().themeStyle.highlightColor = kit::Color::fromRGB(0x1DB954);
    open(source("playlist", "PL1", "My list"));
    EXPECT_FALSE(screen->btnAddPlaylist()->isHidden());
    EXPECT_EQ(screen->btnAddPlaylist()->titleColor(kit::ControlState::Normal), kit::Color::white());
    // Two videos without ids show at once. The bookmark takes its thumbnail from the first and its
    // note from their number, hence "2".
    client->playlistAnswer(videos({ "a", "b" }), "", "", source("playlist", "PL1"));

    screen->btnAddPlaylist_Clicked();
    auto rows = CoreDataModel::shared().loadAllPlaylists();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].key, "PL1");
    EXPECT_EQ(rows[0].title, "My list");
    EXPECT_EQ(rows[0].thumbnail, "https://img.test/a.jpg");
    EXPECT_EQ(rows[0].note, "2");
    // The mark is stored under the playlist's own key, next to the stored row. Both have to change
    // together, or the button and the saved list would disagree.
    EXPECT_EQ(kit::UserDefaults::standard().stringForKey("PL1"), "1");
    // Set so that the list of saved playlists can learn that it has to be read again.
    EXPECT_TRUE(ReloadFlags::shared().isShouldReloadLocaPlaylist);
    EXPECT_EQ(screen->btnAddPlaylist()->titleColor(kit::ControlState::Normal), kit::Color::fromRGB(0x1DB954));
    EXPECT_EQ(toasts(), std::vector<std::string> { "Bookmarked playlist sucessful!" });

    // The same button undoes everything: the stored row, the mark and the button's colour.
    screen->btnAddPlaylist_Clicked();
    EXPECT_TRUE(CoreDataModel::shared().loadAllPlaylists().empty());
    EXPECT_FALSE(kit::UserDefaults::standard().hasKey("PL1"));
    EXPECT_EQ(screen->btnAddPlaylist()->titleColor(kit::ControlState::Normal), kit::Color::white());
    // The toast from the first tap is still in the window, so a count of 1 means the removal added
    // none.
    EXPECT_EQ(toasts().size(), 1u) << "no toast on removal";
    EXPECT_EQ(actions(), (std::vector<std::string> { "saved-yt-playlist", "removed-yt-playlist" }));
}

TEST_F(CategoryScreenTest, ABookmarkOfAnEmptyListHasNoIconAndAnAppSettingKeyIsNeverOverwritten)
{
    open(source("playlist", "PL1"));
    // No answer has arrived yet, so there is no first video to give a thumbnail and no count for
    // the note. Both stay unset instead of becoming empty text or "0".
    screen->bookmarkPlaylist();
    auto rows = CoreDataModel::shared().loadAllPlaylists();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(rows[0].thumbnail);
    EXPECT_FALSE(rows[0].note);

    // A playlist key can equal the name of a setting the app itself stores. The value found there
    // must not pass for a bookmark, and the tap must neither overwrite nor remove it. The count of
    // 1 below is the row of "PL1" from the first half.
    kit::UserDefaults::standard().setString("VideoRecentPlayedKey", "abc");
    open(source("playlist", "VideoRecentPlayedKey"));
    EXPECT_FALSE(screen->isBookmarked());
    screen->btnAddPlaylist_Clicked();
    EXPECT_EQ(kit::UserDefaults::standard().stringForKey("VideoRecentPlayedKey"), "abc");
    EXPECT_EQ(CoreDataModel::shared().loadAllPlaylists().size(), 1u);
}

TEST_F(CategoryScreenTest, EachTabFindsItsOwnSection)
{
    // The names share a beginning, so the tab has to match the whole name. A match on the start
    // alone would give the second and third tab "PL-A".
    CMSConfig::settings().tabbarControllerSections = PlaylistItems { source("CategoryViewController", "PL-A", "A"),
        source("HomeViewController", "x"), source("CategoryViewController2", "PL-B", "B") };
    open(std::nullopt, "CategoryViewController");
    EXPECT_EQ(screen->sectionItem()->key, "PL-A");
    // The section's type is a tab name and not a kind of source, so it is asked for as a playlist,
    // like the unknown type in the table of sources.
    EXPECT_EQ(client->calls.back(), "playlist PL-A 20 []");
    open(std::nullopt, "CategoryViewController2");
    EXPECT_EQ(screen->sectionItem()->key, "PL-B");
    client->calls.clear();
    // No section has this name: the screen stays without a source and sends no request.
    open(std::nullopt, "CategoryViewController3");
    EXPECT_FALSE(screen->sectionItem());
    EXPECT_TRUE(client->calls.empty());
    screen->btnBack_Clicked();
    EXPECT_TRUE(log.empty()) << "no section: back does not navigate";
}

TEST_F(CategoryScreenTest, TapsLiveRowsShuffleAndRemoteControls)
{
    open(source("playlist", "PL1"));
    client->playlistAnswer(videos({ "a", "b", "c" }), "", "", source("playlist", "PL1"));
    // The live videos are handed in directly, without a database. They become section 0 and push
    // the normal videos to section 1.
    screen->didLoadLiveVideos(videos({ "l1" }));
    auto& table = *screen->tblData();
    EXPECT_EQ(screen->numberOfSections(table), 2);
    EXPECT_EQ(screen->numberOfRows(table, 0), 1);
    EXPECT_EQ(screen->numberOfRows(table, 1), 3);
    screen->didSelectRow(table, { 0, 0 });
    screen->didSelectRow(table, { 1, 2 });
    // Row 3 lies one past the last of three videos. The tap must be ignored, so neither log nor
    // the analytics below have an entry for it.
    screen->didSelectRow(table, { 1, 3 });
    screen->btnShuffle_Clicked();
    screen->didLoadLiveVideos({});
    EXPECT_EQ(screen->numberOfSections(table), 2) << "an empty live answer keeps the block";
    // Four events but three player calls: Stop has no action here. It still counts as a remote
    // event, so the analytics hold two entries for each of the other three and one for Stop.
    for (auto subtype : { kit::RemoteControlEvent::Play, kit::RemoteControlEvent::Pause, kit::RemoteControlEvent::PreviousTrack,
             kit::RemoteControlEvent::Stop })
        kit::Application::shared().sendRemoteControlEvent({ kit::RemoteControlEvent::RemoteControl, subtype });
    EXPECT_EQ(log, (std::vector<std::string> { "play l1 of 1", "play c of 3", "shuffle 3", "video play", "video pause", "previous" }));
    EXPECT_EQ(actions(), (std::vector<std::string> { "category-video-l1", "category-video-c", "category-shuffle-clicked",
                             "categoryvc-event-play", "category-remoteevent", "categoryvc-event-pause", "category-remoteevent",
                             "categoryvc-event-play-pre", "category-remoteevent", "category-remoteevent" }));
}

TEST_F(CategoryScreenTest, SegmentsAreTheSourceTheRelatedItemsAndTheLatestBookmarks)
{
    CMSConfig::settings().isEnableWidgets = true;
    // "PL1" is both a header item and the source opened below, which gives the segments a
    // duplicate to drop.
    CMSConfig::settings().playlistHeaderItems = PlaylistItems { source("playlist", "H1", "Header 1"), source("playlist", "PL1") };
    auto saved = source("playlist", "S1", "Saved");
    CoreDataModel::shared().addPlaylist(saved);
    auto opened = source("playlist", "PL1", "Mine");
    // The segment's copy of the source loses its note. The check on opened makes sure that just
    // the copy was changed.
    opened.note = "25";
    open(opened);
    std::vector<std::string> keys;
    for (const auto& item : screen->segmentItems())
        keys.push_back(item.key);
    EXPECT_EQ(keys, (std::vector<std::string> { "PL1", "H1", "S1" })) << "the source once, first";
    EXPECT_FALSE(screen->segmentItems().front().note);
    EXPECT_EQ(opened.note, "25") << "the opener's item keeps its note";
    // The full height of the bar, which it has as soon as there are segments to choose from.
    EXPECT_EQ(screen->segmentHeigth(), 40);

    const auto before = client->calls.size();
    // Compared with the number of calls before, so choosing the source already shown must not send
    // a request.
    screen->didSelectedSegmentItemWithItem(source("playlist", "PL1"));
    EXPECT_EQ(client->calls.size(), before) << "the current segment reloads nothing";
    // The first source's request is still out when the bar changes source.
    auto stale = std::move(client->playlistAnswer);
    screen->segment()->menuItems->setSelectedSegmentIndex(1); // a choice on the bar reaches the screen
    EXPECT_TRUE(screen->videoItems().empty());
    // A change of source starts from the beginning: an empty list, page 1 and a request without a
    // token.
    EXPECT_EQ(screen->currentPageIndex(), 1);
    EXPECT_EQ(client->calls.back(), "playlist H1 20 []");
    EXPECT_EQ(screen->lblHeaderTitle()->text(), "Header 1");
    // The answer names the playlist it was asked for, and "PL1" is no longer the current one. If
    // it were accepted, "old" would appear under the title "Header 1".
    stale(videos({ "old" }), "", "", source("playlist", "PL1"));
    EXPECT_TRUE(screen->videoItems().empty()) << "an answer for the previous source is dropped";
}

// The menu takes the source without its note; that is still the source the
// first page was asked for, so its answer shows.
TEST_F(CategoryScreenTest, TheFirstPageShowsAfterTheMenuTakesTheSource)
{
    CMSConfig::settings().isEnableWidgets = true;
    CMSConfig::settings().playlistHeaderItems = PlaylistItems { source("playlist", "H1", "Header 1") };
    auto opened = source("playlist", "PL1", "Mine");
    opened.note = "25";
    open(opened);
    ASSERT_TRUE(screen->segment());
    EXPECT_FALSE(screen->sectionItem()->note);
    // The answer carries the item with its note "25", while the screen's item no longer has one.
    // Comparing the whole items would treat this as another source's answer and drop the first
    // page.
    client->playlistAnswer(videos({ "a", "b" }), "", "", opened);
    EXPECT_EQ(videoIds(screen->videoItems()), (std::vector<std::string> { "a", "b" }));
}

TEST_F(CategoryScreenTest, NoSegmentMenuWithoutOtherSources)
{
    CMSConfig::settings().isEnableWidgets = true;
    // The list is set but empty and no playlist is stored, so the source itself would be the one
    // segment. A bar with a single choice is not built even though widgets are enabled.
    CMSConfig::settings().playlistHeaderItems = PlaylistItems {};
    open(source("playlist", "PL1"));
    EXPECT_FALSE(screen->segment());
}

TEST_F(CategoryScreenTest, TheBarFoldsWithTheScrollAndSnapsAtItsMidpoint)
{
    CMSConfig::settings().isEnableWidgets = true;
    CMSConfig::settings().playlistHeaderItems = PlaylistItems { source("playlist", "H1") };
    open(source("playlist", "PL1"));
    ASSERT_EQ(screen->segmentHeigth(), 40);
    kit::ScrollView table;
    table.setFrame({ 0, 0, 375, 600 });
    table.setContentSize({ 375, 2000 });
    // Plays one step of a scroll: the table is moved and the screen is told. The screen may put
    // the offset back, so each call gives the distance from where it left the table.
    auto drag = [&](double y) {
        table.setContentOffset({ 0, y });
        screen->updateSegmentHeader(table);
    };
    // Scrolling by 15 takes 15 off the bar, 40 - 15 = 25, and fades it to 25 / 40 = 0.625. The
    // table's offset returns to 0, because the bar has used up the movement.
    drag(15);
    EXPECT_DOUBLE_EQ(screen->segmentHeigth(), 25);
    EXPECT_DOUBLE_EQ(screen->segmentContainerView()->alpha(), 25.0 / 40);
    EXPECT_DOUBLE_EQ(table.contentOffset().y, 0);
    // 40 points are more than the 25 left, so the height stops at 0 and does not become negative.
    drag(40);
    EXPECT_DOUBLE_EQ(screen->segmentHeigth(), 0);
    // The midpoint of the bar is 20. A height of 21 opens it fully as soon as the finger lifts,
    // since the table doesn't glide on.
    screen->setSegmentHeight(21);
    screen->scrollViewDidEndDragging(table, false);
    EXPECT_DOUBLE_EQ(screen->segmentHeigth(), 40);
    // With true the table is still gliding, so the height stays until that ends. Then 20 counts as
    // the lower half and the bar closes.
    screen->setSegmentHeight(20);
    screen->scrollViewDidEndDragging(table, true);
    EXPECT_DOUBLE_EQ(screen->segmentHeigth(), 20);
    screen->scrollViewDidEndDecelerating(table);
    EXPECT_DOUBLE_EQ(screen->segmentHeigth(), 0);
    EXPECT_DOUBLE_EQ(screen->segmentContainerView()->alpha(), 0);

    // A short list never moves the bar.
    screen->setSegmentHeight(40);
    // 630 of content in a frame of 600 leaves 30 points to scroll, fewer than the 40 of the bar.
    // The previous offset has to stay as well, so that the ignored movement isn't counted later.
    table.setContentSize({ 375, 630 });
    const double before = screen->previousScrollOffset();
    drag(10);
    EXPECT_DOUBLE_EQ(screen->segmentHeigth(), 40);
    EXPECT_DOUBLE_EQ(screen->previousScrollOffset(), before);
}

// Appearing under the full-screen player the screen leaves the banner,
// the tab bar and the interstitial to the player; over no player it sets
// them.
TEST_F(CategoryScreenTest, UnderTheFullScreenPlayerItLeavesTheBarsAndTheGateAlone)
{
    using Asked = std::vector<std::string>;
    // Opened without an item, so just the appearance is tested and no videos are asked for. The
    // same action runs under both player states, which makes the state the only difference.
    EXPECT_EQ(FakeVideoPlayer::chromeAskedWhile(stateOfVC::fullScreen, [this] { open(std::nullopt); }), Asked {});
    EXPECT_EQ(FakeVideoPlayer::chromeAskedWhile(stateOfVC::hidden, [this] { open(std::nullopt); }),
        (Asked { "banner shown", "gate", "tab bar shown" }));
}

} // namespace

// The live block comes with the word "live" in the title, not with a word
// that starts or ends with it ("Liverpool FC", "Olive Town").
TEST_F(CategoryScreenTest, OnlyTheWordLiveBringsTheLiveBlock)
{
    // The one record in the live list. It is there for all six screens, so whether a block shows
    // depends on the title alone.
    Json live = { { "l1",
        { { "priority", 5 }, { "videoId", "l1" }, { "videoTitle", "Live now" }, { "channelID", "" },
            { "videoDescription", "" }, { "isLive", true }, { "isShowVideoAd", false } } } };
    useDatabase({ { "liveVideos", live } });
    // The path of the live list and the database root are both given before the first screen
    // opens.
    CMSConfig::settings().firebasePaths.liveItemPath = "liveVideos";
    FakeShell::installed().databaseRoot = [] { return std::optional(kit::Database::database().reference()); };
    struct Row {
        const char* title;
        bool live;
    };
    // The first three hold the letters at the start, at the end of a word and in the middle, and
    // none may match. The other three show that case doesn't matter and that punctuation can
    // border the word.
    const Row rows[] = { { "Liverpool FC", false }, { "Olive Town", false }, { "Delivered goals", false },
        { "Live matches", true }, { "Watch it LIVE!", true }, { "Goals (live)", true } };
    // Holds the screens so that all of them stay alive while their live answers are on the way.
    std::vector<std::shared_ptr<CategoryViewController>> screens;
    for (const auto& row : rows) {
        screens.push_back(open(source("playlist", "PL1", row.title)));
        // Answered before the next screen opens, because the shared client keeps one playlist
        // completion and the next request would replace it.
        client->playlistAnswer(videos({ "a" }), "", "", source("playlist", "PL1", row.title));
    }
    // The last screens' blocks arrive after any the first ones asked for.
    ASSERT_TRUE(runUntilDone([&] {
        // Waits for the live titles only. The others are expected to get nothing, so there is no
        // event to wait for.
        for (size_t i = 0; i < screens.size(); ++i)
            if (rows[i].live && screens[i]->liveItems().empty())
                return false;
        return true;
    }));
    // Extra time in which a wrongly requested block could still arrive, so that a single section
    // on the other screens is a real result.
    runFor(0.5);
    // Two sections are the live block and the videos; one is the videos alone.
    for (size_t i = 0; i < screens.size(); ++i)
        EXPECT_EQ(screens[i]->numberOfSections(*screens[i]->tblData()), rows[i].live ? 2 : 1) << rows[i].title;
}
