// The playlist detail (recent, all playlists, one playlist) and the
// favourite videos: what each lists, the empty state, removals with their
// marks, and the one detail request per load.
#include "Core/CMSConfig.h"
#include "Core/CoreDataModel.h"
#include "Core/QelUtils.h"
#include "Core/ShellOperations.h"
#include "Core/testing/FakeShell.h"
#include "Video/testing/FakeVideoPlayer.h"
#include "Home/RecentVideoViewController.h"
#include "Playlists/LocalPlaylistDetailVC.h"
#include "Video/YoutubeModel.h"
#include "Views/SharedViewNibs.h"
#include "kit/base/UserDefaults.h"
#include "kit/cloud/Analytics.h"
#include "kit/cloud/MemoryAnalyticsSink.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/NavigationController.h"

#include <gtest/gtest.h>

namespace {

// Checks LocalPlaylistDetailVC and RecentVideoViewController in two steps: they read stored rows,
// then ask the service for details. The fake service holds each request until answer() is called,
// so a test can look at the loading state first and at the filled list afterwards. On the detail
// screen, removing one video loads the list again, which is why another answer() comes before the
// next look at it. Removals are checked in the store, in the marks and on the screen. A video may
// lack a playlist ID, since the removal of such a video is a case of its own.
VideoItem video(const std::string& id, const std::optional<std::string>& playlistID = std::nullopt,
    const std::string& type = "lcplaylist")
{
    VideoItem item;
    item.videoId = id;
    item.videoTitle = "Goal " + id;
    item.playlistID = playlistID;
    item.videoType = type;
    return item;
}

// Answers detail requests when told, adding a view count to show it answered.
class FakeVideoService : public YoutubeModel {
public:
    // Changes only its own copies of the items, so a view count of "9 views" in a list shows that
    // the list came from an answer and not from the store.
    kit::RequestToken loadVideoDetail(std::vector<VideoItem> items, const std::string& videoIds, DetailCompletion completion) override
    {
        ids.push_back(videoIds);
        for (auto& item : items)
            item.videoViewCount = "9 views";
        // A std::function needs a closure that can be copied. The shared pointer provides that
        // whether or not the completion itself can be copied, and it lets the const closure call
        // it.
        pending.push_back([items, completion = std::make_shared<DetailCompletion>(std::move(completion))] { (*completion)(items); });
        // The token is empty and not linked to pending, so dropping it does not withdraw the
        // waiting answer.
        return {};
    }
    void answer()
    {
        // Moved out first, so a completion that asks for details again can add to pending without
        // disturbing the loop. That new request waits for the next answer().
        auto calls = std::move(pending);
        for (auto& call : calls)
            call();
    }
    // One entry per request, with the video IDs joined by commas, so its size is also the number
    // of requests.
    std::vector<std::string> ids;
    std::vector<std::function<void()>> pending;
};

std::vector<std::string> idsOf(const std::vector<VideoItem>& items)
{
    std::vector<std::string> out;
    for (const auto& item : items)
        out.push_back(item.videoId.value_or("-"));
    return out;
}

class PlaylistDetailTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        registerSharedViewNibs();
        kit::Analytics::addSink(sink);
        // Written as the video ID and the list size, as in "a/2"; a tap that passes no list ends
        // in "/0".
        FakeVideoPlayer::installed().playVideo = [this](const VideoItem& item, const std::optional<std::vector<VideoItem>>& list) {
            played.push_back(item.videoId.value_or("") + "/" + std::to_string(list ? list->size() : 0));
        };
    }
    void TearDown() override
    {
        UITest::TearDown();
    }
    // Rows stored one after another, the last the newest.
    void store(const std::vector<VideoItem>& rows)
    {
        for (const auto& row : rows) {
            // A recent row must have a playlist ID, because it is dereferenced here without a
            // check.
            if (row.videoType == "recent")
                CoreDataModel::shared().addRecentVideo(row, *row.playlistID);
            else
                CoreDataModel::shared().addVideoToPlaylist(row);
            runFor(0.01);
        }
    }
    // The key chooses what is loaded: "recent" and "category" are special, and any other names one
    // playlist. Item and service are set before show(), which starts the load. All screens of a
    // test share the one service.
    std::shared_ptr<LocalPlaylistDetailVC> detail(const std::string& key)
    {
        auto screen = std::make_shared<LocalPlaylistDetailVC>();
        PlaylistItem item;
        item.key = key;
        item.title = "List " + key;
        screen->playlistItem = item;
        screen->client = service;
        show(screen);
        return screen;
    }
    // Builds the same name as the app, playlist key, dash and video ID. Favourites differ: their
    // mark is the bare video ID.
    static void mark(const std::string& key, const std::string& id) { kit::UserDefaults::standard().setString(key + "-" + id, "1"); }
    static bool marked(const std::string& key, const std::string& id)
    {
        return kit::UserDefaults::standard().stringForKey(key + "-" + id).has_value();
    }
    // Searches all events, because this fixture does not clear the ones logged while opening.
    bool logged(const std::string& action) const
    {
        for (const auto& event : sink->events())
            if (event.parameters.value("content_type", "") == action)
                return true;
        return false;
    }

    std::shared_ptr<FakeVideoService> service = std::make_shared<FakeVideoService>();
    std::vector<std::string> played;
    std::shared_ptr<kit::MemoryAnalyticsSink> sink = std::make_shared<kit::MemoryAnalyticsSink>();
};

TEST_F(PlaylistDetailTest, EachKeyListsItsOwnRowsAfterOneDetailRequest)
{
    std::string recent = QelUtils::recentPlaylistKey();
    // "a" is in both playlists, its "p2" row being the newer, so the list of all playlists has a
    // repeat to drop.
    store({video("a", "p1"), video("b", "p2"), video("a", "p2"), video("r1", recent, "recent"), video("r2", recent, "recent")});
    struct Row {
        std::string key;
        std::string ids;
    };
    const Row rows[] = {
        {"p2", "a,b"},      // one playlist, newest first
        {"category", "a,b"}, // all playlists: "a" once, at its newest row
        {"recent", "r2,r1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        // The three screens share the service. Clearing its record makes the one-element
        // comparison below prove that each load sent exactly one request.
        service->ids.clear();
        auto screen = detail(row.key);
        EXPECT_EQ(service->ids, std::vector<std::string> {row.ids});
        EXPECT_TRUE(screen->isLoading());
        EXPECT_TRUE(screen->videoItems.empty()) << "the grid waits for the details";
        service->answer();
        EXPECT_FALSE(screen->isLoading());
        EXPECT_EQ(screen->videoItems.front().videoViewCount, "9 views");
        EXPECT_FALSE(screen->btnPlay->isHidden());
        EXPECT_TRUE(screen->noDataView->isHidden());
    }
}

TEST_F(PlaylistDetailTest, TheStoredListsReadFiftyRowsAndListEachVideoOnce)
{
    std::vector<VideoItem> rows;
    // i runs through two playlists: 0 to 44 give "v0" to "v44" in "p0", and 45 to 59 give "v0" to
    // "v14" again in "p1".
    for (int i = 0; i < 60; ++i)
        rows.push_back(video("v" + std::to_string(i % 45), "p" + std::to_string(i / 45)));
    store(rows);
    // The first of each repeated ID stays, in its place. As the stored rows come newest first,
    // that is the newest row of the video.
    auto unique = LocalPlaylistDetailVC::uniqueVideos({video("x"), video("y"), video("x"), video("z"), video("y")});
    EXPECT_EQ(idsOf(unique), (std::vector<std::string> {"x", "y", "z"}));

    auto screen = detail("category");
    service->answer();
    // The 50 newest rows: v14...v0 of "p1" and v44...v10 of "p0"; v10...v14 twice.
    EXPECT_EQ(screen->videoItems.size(), 45u);
    // The last row stored has i = 59, and 59 % 45 is 14.
    EXPECT_EQ(screen->videoItems.front().videoId, "v14");
}

TEST_F(PlaylistDetailTest, AnEmptyListShowsItsTextsAndTheButtonOnlyWithSearch)
{
    for (bool search : {true, false}) {
        SCOPED_TRACE(search);
        // Set before the screen is made, since the empty state is built as it loads.
        CMSConfig::settings().isEnableSearch = search;
        auto screen = detail("empty");
        EXPECT_FALSE(screen->noDataView->isHidden());
        EXPECT_EQ(screen->noDataView->lblTitle.lock()->text(), "No Video Found");
        EXPECT_EQ(screen->noDataView->lblMessage.lock()->text(), "Add new videos to this playlist and enjoy!");
        EXPECT_EQ(screen->noDataView->btnOK.lock()->isHidden(), !search);
        EXPECT_TRUE(screen->btnPlay->isHidden());
        EXPECT_TRUE(screen->btnRemoveAll->isHidden());
        // No answer() was called, so an empty list must not be left waiting for details.
        EXPECT_FALSE(screen->isLoading());
        screen->confirmRemoveAllVideos();
        EXPECT_FALSE(screen->presentedViewController()) << "nothing to remove, nothing asked";
    }
}

// A long name in the bar ends before the bar's buttons: none is drawn over it.
TEST_F(PlaylistDetailTest, ALongNameInTheBarEndsBeforeItsButtons)
{
    auto screen = std::make_shared<LocalPlaylistDetailVC>();
    PlaylistItem item;
    item.key = "long";
    item.title = "Away days, cup nights and every derby of the season";
    screen->playlistItem = item;
    screen->client = service;
    show(screen);
    // Forces the layout now, so the frames measured below are final.
    screen->view()->layoutIfNeeded();
    auto title = screen->headerView->lblHeaderTitle();
    ASSERT_TRUE(title);
    // Title and buttons are converted to the same null target, so their rectangles share one
    // coordinate space and can be compared even if the views have different parents.
    const kit::Rect name = title->convert(title->bounds(), nullptr);
    for (const auto& button : { screen->btnAddPlaylist, screen->btnPlay, screen->btnRemoveAll }) {
        const kit::Rect area = button->convert(button->bounds(), nullptr);
        EXPECT_TRUE(name.intersection(area).isEmpty()) << "the name runs under a button at x " << area.minX();
    }
    // Without this a title squeezed to nothing would pass the overlap checks.
    EXPECT_GT(name.width(), 100) << "room for the name";
}

TEST_F(PlaylistDetailTest, RemovingOneAndAllTakesTheirMarksAlong)
{
    // "a" is stored first in "p1" and so comes last in that list, which loads as "c", "b", "a".
    // Its second row in "p2" shows whether a removal stays within its playlist.
    store({video("a", "p1"), video("b", "p1"), video("c", "p1"), video("a", "p2")});
    for (const auto& id : {"a", "b", "c"})
        mark("p1", id);
    mark("p2", "a");
    auto screen = detail("p1");
    service->answer();
    ASSERT_EQ(screen->videoItems.size(), 3u);

    // Index 0 is the removal in this screen's menu, unlike in the library, where it plays.
    screen->didSelectMoreAction(0, screen->videoItems.back()); // "a"
    // The removal has started a new load, whose details have to be answered before the list is
    // read.
    service->answer();
    EXPECT_EQ(idsOf(screen->videoItems), (std::vector<std::string> {"c", "b"}));
    EXPECT_FALSE(marked("p1", "a"));
    EXPECT_TRUE(marked("p2", "a")) << "another playlist keeps its video";
    EXPECT_TRUE(logged("lcplaylist-detail-remove-vid"));

    screen->confirmRemoveAllVideos();
    runFor(0.5);
    auto alert = std::dynamic_pointer_cast<kit::AlertController>(screen->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), "Remove Videos");
    EXPECT_EQ(alert->message(), "Are you sure want to remove all video in this playlist?");
    // From here no answer() is needed: the playlist is empty, so there are no details to wait for.
    alert->perform("Remove");
    runFor(0.5);
    EXPECT_TRUE(CoreDataModel::shared().loadPlaylistVideos("p1").empty());
    EXPECT_FALSE(marked("p1", "b"));
    EXPECT_FALSE(marked("p1", "c"));
    EXPECT_EQ(CoreDataModel::shared().loadPlaylistVideos("p2").size(), 1u);
    EXPECT_FALSE(screen->noDataView->isHidden());
}

// The list shows "a" once for two stored rows. Removing it must take both rows and both marks, or
// the older row would appear in its place, as it does in the library.
TEST_F(PlaylistDetailTest, TheAllPlaylistsListRemovesTheRowsItNames)
{
    store({video("a", "p1"), video("a", "p2"), video("b", "p2")});
    mark("p1", "a");
    mark("p2", "a");
    auto screen = detail("category");
    service->answer();
    // "b" is the newest row, followed by the "p2" row of "a"; the "p1" row is dropped as a repeat.
    ASSERT_EQ(idsOf(screen->videoItems), (std::vector<std::string> {"b", "a"}));
    screen->didSelectMoreAction(0, screen->videoItems.back());
    service->answer();
    EXPECT_EQ(idsOf(screen->videoItems), (std::vector<std::string> {"b"}));
    EXPECT_FALSE(marked("p1", "a"));
    EXPECT_FALSE(marked("p2", "a"));
    // Calls what the alert's button leads to, leaving out the question.
    screen->didConfirmRemoveAllVideos();
    EXPECT_TRUE(CoreDataModel::shared().loadLocalPlaylistVideos().empty());
}

// 55 rows are stored and 50 are listed, so a removal that only went through the list on screen
// would leave rows in the store.
TEST_F(PlaylistDetailTest, RemovingAllRecentVideosReachesBeyondTheFiftyShown)
{
    std::string recent = QelUtils::recentPlaylistKey();
    std::vector<VideoItem> rows;
    for (int i = 0; i < 55; ++i)
        rows.push_back(video("r" + std::to_string(i), recent, "recent"));
    store(rows);
    auto screen = detail("recent");
    service->answer();
    EXPECT_EQ(screen->videoItems.size(), 50u);
    // One removed from the more menu by its own list.
    screen->didSelectMoreAction(0, screen->videoItems.front());
    service->answer();
    // Counted in the store: 55 less the one at the front, while the screen still lists no more
    // than 50.
    EXPECT_EQ(CoreDataModel::shared().loadRecentVideos().size(), 54u);
    EXPECT_TRUE(logged("lcplaylist-detail-remove-recent-vid"));
    // Without a list of its own a recent video stays.
    screen->removeVideo(video("r1", std::nullopt, "recent"));
    // "r1" is in the store, so a removal by video ID alone would have brought the count down to
    // 53.
    EXPECT_EQ(CoreDataModel::shared().loadRecentVideos().size(), 54u);

    screen->didConfirmRemoveAllVideos();
    EXPECT_TRUE(CoreDataModel::shared().loadRecentVideos().empty());
    EXPECT_TRUE(logged("lc-playlist-detail-removed-recent-vid"));
}

TEST_F(PlaylistDetailTest, ATapPlaysWithTheWholeList)
{
    store({video("a", "p1"), video("b", "p1")});
    auto screen = detail("p1");
    service->answer();
    PlaylistItem videos;
    videos.type = "lcplaylist";
    // Set by hand so that index path {0, 1} falls in a section of videos.
    screen->sectionsItems = {videos};
    screen->didSelectItem(*screen->collectionDataView, {0, 1});
    screen->playRandomVideo();
    ASSERT_EQ(played.size(), 2u);
    // The list is "b", "a", newest first, so item 1 is "a", and the 2 shows that the whole list
    // went along.
    EXPECT_EQ(played[0], "a/2");
    // The pick is random, so either video is right as long as the list of two comes with it.
    EXPECT_TRUE(played[1] == "a/2" || played[1] == "b/2");
}

TEST_F(PlaylistDetailTest, FavouritesAreJoinedByIdAndDeletedWithTheirMark)
{
    for (const auto& id : {"f1", "f2", "f3"}) {
        RecentVideoItem item;
        item.videoId = id;
        item.videoTitle = std::string("Fav ") + id;
        CoreDataModel::shared().addFavouriteVideo(item, VideoLocalKind::favorite);
        kit::UserDefaults::standard().setString(id, "1");
        // Keeps the times apart, so the list comes back as "f3", "f2", "f1".
        runFor(0.01);
    }
    auto screen = std::make_shared<RecentVideoViewController>();
    screen->client = service;
    show(screen);
    EXPECT_EQ(service->ids, std::vector<std::string> {"f3,f2,f1"});
    EXPECT_TRUE(screen->isLoading());
    service->answer();
    EXPECT_FALSE(screen->isLoading());
    EXPECT_EQ(idsOf(screen->videoItems), (std::vector<std::string> {"f3", "f2", "f1"}));
    EXPECT_EQ(screen->headerView->lblHeaderTitle()->text(), "Favorite Video");

    screen->commitEditingStyle(*screen->recentVideosTbl, kit::TableViewCellEditingStyle::Delete, {0, 1});
    // Read without another answer(): here a deletion changes the list at once, unlike on the
    // detail screen.
    EXPECT_EQ(idsOf(screen->videoItems), (std::vector<std::string> {"f3", "f1"}));
    EXPECT_FALSE(kit::UserDefaults::standard().stringForKey("f2"));
    EXPECT_FALSE(CoreDataModel::shared().isFavouriteVideo("f2", VideoLocalKind::favorite));
    screen->didSelectRow(*screen->recentVideosTbl, {0, 0});
    EXPECT_EQ(played, std::vector<std::string> {"f3/0"});

    // None left: the configured message, and the cover goes.
    for (const auto& id : {"f1", "f3"})
        CoreDataModel::shared().removeFavouriteVideo(id, VideoLocalKind::favorite);
    CMSConfig::settings().localize.noFavoriteMessage = "No favourites yet";
    // Appearing again makes the screen read the store, which has been emptied behind its back.
    // With no videos there is no request to answer, so the cover has to go by itself.
    screen->viewWillAppear(false);
    EXPECT_FALSE(screen->isLoading());
    EXPECT_FALSE(screen->messageView->isHidden());
    EXPECT_EQ(screen->messageView->lblMessage.lock()->text(), "No favourites yet");
}

TEST_F(PlaylistDetailTest, FavouritesLeftWithinASecondOpenNoInterstitial)
{
    int gates = 0;
    // Counts into a local by reference, so the hook is only good while this test runs.
    FakeShell::installed().showInterstitialIfNeeded = [&] { ++gates; };
    auto navigation = kit::NavigationController::withRoot(std::make_shared<kit::ViewController>());
    show(navigation);
    // Runs for half a second after the push, so each screen comes back with about half of its
    // one-second delay still to go.
    auto open = [&] {
        auto screen = std::make_shared<RecentVideoViewController>();
        screen->client = service;
        navigation->push(screen, false);
        runFor(0.5);
        return screen;
    };

    auto left = open();
    navigation->pop(false);
    // Runs well past the moment at which the call would have come, so the zero is not just a
    // matter of looking too early.
    runFor(2);
    EXPECT_EQ(gates, 0) << "the user has gone back";

    auto stays = open();
    // Together with the half second in open() this reaches the one-second mark.
    runFor(0.5);
    EXPECT_EQ(gates, 1) << "a second after load";
    runFor(5);
    // Still one after five more seconds: the call is made once per opening and does not repeat.
    EXPECT_EQ(gates, 1);
}

} // namespace
