// The related videos, playing them, the live-video observer and the bell.
#include "MatchDetailTest.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/StoreContainer.h"
#include "Core/testing/FakeShell.h"
#include "Sports/MatchDetail/MatchDetailHeaderView.h"
#include "kit/base/AppPaths.h"
#include "kit/base/UserDefaults.h"
#include "kit/cloud/Database.h"
#include "kit/testing/net/LoopbackServer.h"
#include "kit/ui/Application.h"

#include <fstream>

namespace {

// Reduces videos to their ids in list order, so one comparison checks content, order and length
// together.
std::vector<std::string> ids(const std::vector<VideoItem>& items)
{
    std::vector<std::string> result;
    for (const auto& item : items)
        result.push_back(item.videoId.value_or(""));
    return result;
}

std::string buttonImageName(const std::shared_ptr<kit::Button>& button)
{
    auto image = button ? button->image(kit::ControlState::Normal) : nullptr;
    return image ? image->name() : "";
}

// A live video as the database stores it. The caller places it under a child key, and the id is
// repeated in the title so that records stay distinct.
kit::Json liveRecord(const std::string& id)
{
    return { { "videoId", id }, { "videoTitle", "Live " + id }, { "channelID", "c" }, { "videoDescription", "" },
        { "isLive", true }, { "isShowVideoAd", false }, { "priority", 1 } };
}

} // namespace

TEST_F(MatchDetailTest, KeywordByStatus)
{
    struct Case {
        std::optional<std::string> status;
        const char* keyword;
    };
    // A match without a status gets the same preview keyword as a fixture.
    const Case cases[] = {
        { "Played", "Harbour City vs Northgate Rovers - Highlights" },
        { "Playing", "Harbour City vs Northgate Rovers - Live Stream" },
        { "Fixture", "Harbour City vs Northgate Rovers - Preview" },
        { std::nullopt, "Harbour City vs Northgate Rovers - Preview" },
    };
    for (const auto& c : cases) {
        auto match = fixture();
        match->status = c.status;
        EXPECT_EQ(MatchDetailViewController::relatedVideoKeyword(*match), c.keyword);
    }
}

TEST_F(MatchDetailTest, DataAPISearchFillsTheListWithDetailedVideos)
{
    CMSConfig::settings().matchDetailSegmentItems = std::vector<PlaylistItem> { pageItem("search", "Videos") };
    dataAPI->searchAnswer = { video("a"), video("b") };
    // The search gives both videos priority 1, while the details give "b" priority 0. That only
    // "a" is left shows that the rows come from the detail answer and that priority 0 is filtered
    // out.
    dataAPI->detailAnswer = { video("a", 2), video("b", 0) };
    auto match = fixture();
    match->status = "Played";
    auto screen = open(match);
    ASSERT_EQ(dataAPI->searches.size(), 1u);
    EXPECT_EQ(dataAPI->searches[0].keyword, "Harbour City vs Northgate Rovers - Highlights");
    EXPECT_EQ(dataAPI->searches[0].pageToken, "");
    EXPECT_EQ(dataAPI->searches[0].order, "relevance");
    EXPECT_EQ(dataAPI->detailIds, std::vector<std::string> { "a,b" });
    // This test sets no searchURL, so the search goes straight to the data API and the page client
    // stays unasked.
    EXPECT_TRUE(pageClient->keywords.empty());
    EXPECT_EQ(ids(screen->videoItems), std::vector<std::string> { "a" });
    EXPECT_EQ(screen->nextpageToken, "");
    EXPECT_EQ(screen->numberOfRows(*screen->tblVideo, 0), 1);
    // Both fakes answer within the call, so the network indicator must already be off again once
    // the screen is open.
    EXPECT_FALSE(kit::Application::shared().isNetworkActivityIndicatorVisible);
}

TEST_F(MatchDetailTest, PageClientFirstWithOneFallbackOnAnEmptyAnswer)
{
    CMSConfig::settings().matchDetailSegmentItems = std::vector<PlaylistItem> { pageItem("search", "Videos") };
    CMSConfig::settings().youtubeAPI.searchURL = "https://video.example/results";

    // An answer with videos: no data-API search.
    pageClient->answer = std::vector<VideoItem> { video("p1"), video("p0", 0), video("p2") };
    auto first = open(fixture());
    EXPECT_EQ(pageClient->keywords, std::vector<std::string> { "Harbour City vs Northgate Rovers - Preview" });
    EXPECT_EQ(ids(first->videoItems), (std::vector<std::string> { "p1", "p2" }));
    EXPECT_TRUE(first->isMYTDefaultSearch);
    EXPECT_TRUE(dataAPI->searches.empty());

    // Empty answers, with no list and with an empty one: exactly one
    // data-API search follows, and the page client is not asked again.
    for (auto answer : { std::optional<std::vector<VideoItem>>(), std::optional<std::vector<VideoItem>>(std::vector<VideoItem> {}) }) {
        // The fakes are shared by the screens opened in this test, so their records are cleared to
        // make the counts below belong to this pass alone.
        pageClient->keywords.clear();
        dataAPI->searches.clear();
        pageClient->answer = answer;
        // The fallback finds nothing either, which is the case that could send the two clients
        // round in a circle. A single data-API search shows that it stops.
        dataAPI->searchAnswer = {};
        auto screen = open(fixture());
        EXPECT_EQ(pageClient->keywords.size(), 1u);
        EXPECT_EQ(dataAPI->searches.size(), 1u);
        EXPECT_FALSE(screen->isMYTDefaultSearch);
        EXPECT_TRUE(screen->videoItems.empty());
        // The flag stays false after the fallback, so loading again goes directly to the data API:
        // its count rises to 2 while the page client's stays at 1.
        screen->loadRelatedVideos();
        EXPECT_EQ(pageClient->keywords.size(), 1u);
        EXPECT_EQ(dataAPI->searches.size(), 2u);
    }
}

// Leaving the screen cancels its video search: the reply, stalled mid-body,
// reaches nobody once released (no fallback search, no rows), though the
// screen still lives.
TEST_F(MatchDetailTest, LeavingCancelsTheVideoSearchStalledMidReply)
{
    kit::testing::LoopbackServer server;
    // Valid JSON that holds no videos. If it reached the screen it would count as an empty answer
    // and set off the fallback, which the fake data API would record.
    kit::testing::ScriptedReply stalled = kit::testing::ScriptedReply::text(R"({"not": "a page"})");
    stalled.stallAfter = 5;
    server.reply("/results", stalled);
    CMSConfig::settings().matchDetailSegmentItems = std::vector<PlaylistItem> { pageItem("search", "Videos") };
    CMSConfig::settings().youtubeAPI.searchURL = server.url("/results?search_query=%@&pbj=1");
    // Built by hand because open would install the fake page client, which answers at once and
    // leaves nothing to cancel. The data API stays a fake, so a fallback would still be noticed.
    auto screen = MatchDetailViewController::instantiateFromNib();
    screen->currMatch = fixture();
    screen->youtubeModel = dataAPI;
    screen->youtubeAPIModel = std::make_shared<YoutubeAPIModel>(kit::HttpClient::shared(), server.url("/"));
    navigation->push(screen, false);
    runFor(0.1);
    // The request has to be at the server before the screen is popped, otherwise the test would
    // not cover a reply already under way.
    ASSERT_TRUE(runUntilDone([&] { return server.requestCount("/results") == 1; }));
    EXPECT_TRUE(kit::Application::shared().isNetworkActivityIndicatorVisible);

    navigation->pop(false);
    runFor(0.1);
    // Leaving must also switch the indicator off, as the cancelled search will not report an end
    // that could do it.
    EXPECT_FALSE(kit::Application::shared().isNetworkActivityIndicatorVisible);
    server.releaseStalls();
    // Two searches one after the other, the second asked for once the first
    // is back: the rest of the released reply comes back before them.
    for (int trip = 0; trip < 2; ++trip) {
        bool marker = false;
        auto after = screen->youtubeAPIModel->searchVideos("marker", "", [&](auto&&...) { marker = true; });
        ASSERT_TRUE(runUntilDone([&] { return marker; }));
    }
    // A flag that is still true and an empty search record together show that the late reply was
    // not taken for an empty answer.
    EXPECT_TRUE(screen->isMYTDefaultSearch);
    EXPECT_TRUE(dataAPI->searches.empty());
}

TEST_F(MatchDetailTest, NamelessMatchStartsNoSearch)
{
    CMSConfig::settings().matchDetailSegmentItems = std::vector<PlaylistItem> { pageItem("search", "Videos") };
    auto match = fixture();
    // An empty name counts as missing here: without both names there is no keyword, and so nothing
    // to search for.
    match->team_A_name = "";
    open(match);
    EXPECT_TRUE(dataAPI->searches.empty());
}

TEST_F(MatchDetailTest, LiveRowsPlayAloneAndRelatedRowsWithTheirList)
{
    CMSConfig::settings().matchDetailSegmentItems = std::vector<PlaylistItem> { pageItem("search", "Videos") };
    dataAPI->searchAnswer = { video("a"), video("b") };
    // Both videos have priority 1 and pass the filter, which gives the related section its two
    // rows.
    dataAPI->detailAnswer = dataAPI->searchAnswer;
    auto screen = open(fixture());
    auto& table = *screen->tblVideo;
    // Without live videos the related list is section 0. Once there are some, they take section 0
    // and the related list moves to section 1, so the index paths below depend on liveItems.
    EXPECT_EQ(screen->numberOfSections(table), 1);
    screen->liveItems = { video("live1") };
    screen->tblVideo->reloadData();
    EXPECT_EQ(screen->numberOfSections(table), 2);
    EXPECT_EQ(screen->numberOfRows(table, 0), 1);
    EXPECT_EQ(screen->numberOfRows(table, 1), 2);
    EXPECT_TRUE(std::dynamic_pointer_cast<kit::TableViewCell>(screen->cellForRow(table, { 1, 1 })));
    EXPECT_EQ(screen->heightForRow(table, { 0, 0 }), videoRowHeight());
    EXPECT_EQ(screen->heightForHeader(table, 0), 0.1);

    screen->didSelectRow(table, { 0, 0 });
    screen->didSelectRow(table, { 1, 1 });
    // The related section has only rows 0 and 1, so this selection must be ignored. It leaves
    // three plays and three logged actions from four selections.
    screen->didSelectRow(table, { 1, 2 });
    // Switched off only for the last selection, which therefore goes to the system player while
    // the earlier ones use the app's own.
    CMSConfig::settings().isEnableNativeVideo = false;
    screen->didSelectRow(table, { 1, 0 });
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0].videoId, "live1");
    // A live video is handed over without a list, a related one with the whole list of two.
    EXPECT_EQ(played[0].listSize, std::nullopt);
    EXPECT_EQ(played[1].videoId, "b");
    EXPECT_EQ(played[1].listSize, 2u);
    EXPECT_EQ(played[2].videoId, "a");
    EXPECT_TRUE(played[2].systemPlayer);
    EXPECT_EQ(actions(), (std::vector<std::string> { "category-video-live1", "category-video-b", "category-video-a" }));
}

TEST_F(MatchDetailTest, LiveObserverFollowsTheListAndEndsWithTheScreen)
{
    const auto sample = kit::AppPaths::home() / "live-sample.json";
    // The starting data has one video under "live". The file must exist before the database is
    // configured with it.
    std::ofstream(sample) << kit::Json { { "live", { { "a", liveRecord("a") } } } }.dump();
    kit::DatabaseOptions options;
    options.sampleData = sample;
    options.writableCopy = kit::AppPaths::home() / "live-copy.json";
    kit::Database::configure(options);
    auto root = kit::Database::database().reference();
    FakeShell::installed().databaseRoot = [root] { return root; };
    // Path and database root are set before opening, because the screen begins to observe when it
    // opens.
    CMSConfig::settings().firebasePaths.liveItemPath = "live";
    CMSConfig::settings().matchDetailSegmentItems = std::vector<PlaylistItem> { pageItem("search", "Videos") };

    auto screen = open(fixture());
    EXPECT_TRUE(runUntilDone([&] { return !screen->liveItems.empty(); }));
    EXPECT_EQ(ids(screen->liveItems), std::vector<std::string> { "a" });
    EXPECT_TRUE(screen->isObservingLiveVideos());

    // A later value replaces the list; an empty one leaves it.
    root.child("live/b").setValue(liveRecord("b"));
    EXPECT_TRUE(runUntilDone([&] { return screen->liveItems.size() == 2; }));
    EXPECT_EQ(screen->liveItems.size(), 2u);
    // The database now holds no live videos, yet the screen keeps its two. The wait gives the
    // change time to arrive, so the unchanged size is not just an early look.
    root.child("live").setValue(kit::Json::object());
    runFor(0.2);
    EXPECT_EQ(screen->liveItems.size(), 2u);

    // Popped: the observer is removed and nothing keeps the screen alive.
    navigation->pop(false);
    runFor(0.2);
    EXPECT_FALSE(screen->isObservingLiveVideos());
    // The stored list was emptied above, so an observer still at work would now deliver one video
    // and shrink the list to 1. A size of 2 shows that it is gone.
    root.child("live/c").setValue(liveRecord("c"));
    runFor(0.2);
    EXPECT_EQ(screen->liveItems.size(), 2u);
    std::weak_ptr<MatchDetailViewController> gone = screen;
    // Drops the last strong reference held by the test. If the pointer has not expired then,
    // something such as the observer's closure still owns the screen.
    screen.reset();
    EXPECT_TRUE(gone.expired());
    // The shell stops handing out the root before the database behind it is reset.
    FakeShell::installed().databaseRoot = nullptr;
    kit::Database::reset();
}

TEST_F(MatchDetailTest, BellGoesThroughTheSharedReminderHelper)
{
    auto screen = open(fixture());
    auto& bell = *screen->matchDetailHeaderView->btnNoti;
    kit::UserDefaults::standard().setBool("ENABLE_REMOTE_NOTIFICATION", true);

    // permissionGranted is true by default, so the request is answered with yes at once and the
    // tap goes through to adding the reminder.
    bell.sendActions(kit::ControlEvent::TouchUpInside);
    runFor(0.1);
    // One tap has to change several places together: the match record, the reminder service, the
    // stored mark, the bell's picture and the flag that asks for a reload.
    EXPECT_TRUE(screen->currMatch->isAddedNoti);
    EXPECT_EQ(added, std::vector<std::string> { "m1" });
    EXPECT_EQ(kit::UserDefaults::standard().stringForKey("notify-m1"), "1");
    EXPECT_EQ(buttonImageName(screen->matchDetailHeaderView->btnNoti), "matchTones");
    EXPECT_TRUE(ReloadFlags::shared().isShouldReload);
    // Adding may bring up an alert. It is dismissed, and the loop run on, so that it is out of the
    // way before the second tap.
    if (auto alert = navigation->presentedViewController())
        alert->dismiss(false);
    runFor(0.5);

    // The record now says that a reminder is set, so the same button takes it away. The stored
    // mark is deleted rather than overwritten, which is why the lookup below must find no value.
    bell.sendActions(kit::ControlEvent::TouchUpInside);
    runFor(0.1);
    EXPECT_FALSE(screen->currMatch->isAddedNoti);
    EXPECT_EQ(removed, std::vector<std::string> { "m1" });
    EXPECT_FALSE(kit::UserDefaults::standard().stringForKey("notify-m1"));
    EXPECT_EQ(buttonImageName(screen->matchDetailHeaderView->btnNoti), "matchTonesUnLight");
    // The sink is not cleared between the taps, so this checks both actions and their order.
    EXPECT_EQ(actions(), (std::vector<std::string> { "match-detail-add-notification", "match-detail-remove-notification" }));
}
