// The feed's section loaders against a loopback video service and radio
// lists in a test bundle: what each section asks for, what it stores, the
// page tokens per section, replacing on a full load and appending pages.
#include "Core/CMSConfig.h"
#include "Core/CoreDataModel.h"
#include "Home/HomeFeedLoader.h"
#include "Video/YoutubeAPIModel.h"
#include "Video/YoutubeModel.h"
#include "kit/base/AppPaths.h"
#include "kit/base/Bundle.h"
#include "kit/base/FirstFrame.h"
#include "kit/testing/AwaitedFirstFrame.h"
#include "kit/base/UserDefaults.h"
#include "kit/testing/TestEnvironment.h"
#include "kit/cloud/Database.h"
#include "kit/testing/cloud/FakeDatabaseServer.h"
#include "kit/testing/net/LoopbackServer.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using kit::Json;
using kit::testing::LoopbackServer;
using kit::testing::ScriptedReply;

// Makes the body of a list reply. playlistShape has to match the path the reply is scripted for:
// playlistItems carries the video id under snippet.resourceId.videoId, while search carries it
// under id.videoId, outside the snippet.
std::string page(const std::vector<std::string>& ids, const std::string& next, bool playlistShape)
{
    Json items = Json::array();
    for (const auto& id : ids) {
        Json snippet { { "title", "Video " + id } };
        if (playlistShape) {
            snippet["resourceId"] = { { "videoId", id } };
            items.push_back({ { "snippet", snippet } });
        } else {
            items.push_back({ { "id", { { "videoId", id } } }, { "snippet", snippet } });
        }
    }
    Json reply { { "items", items } };
    // With an empty token the field is left out altogether, which is how a test scripts the last
    // page.
    if (!next.empty())
        reply["nextPageToken"] = next;
    return reply.dump();
}

// Makes the body of the follow-up request that brings durations and view counts. PT3M5S is three
// minutes and five seconds, which the loader's list shows as "03:05". No ids give an empty items
// array.
std::string details(const std::vector<std::string>& ids)
{
    Json items = Json::array();
    for (const auto& id : ids)
        items.push_back({ { "id", id }, { "contentDetails", { { "duration", "PT3M5S" } } }, { "statistics", { { "viewCount", "1200" } } } });
    return Json { { "items", items } }.dump();
}

// The section as the feed's configuration would hold it. A missing note and an empty note are
// different inputs, so the note stays optional and is left unset by default.
PlaylistItem section(const std::string& type, const std::string& key, std::optional<std::string> note = std::nullopt)
{
    PlaylistItem item;
    item.type = type;
    item.key = key;
    item.note = std::move(note);
    item.priority = 1;
    // Straight to the data API.
    item.subnote = "403";
    return item;
}

// Keeps order and length: a video without an id becomes an empty string, so it shows up as a
// mismatch instead of vanishing from the comparison.
std::vector<std::string> ids(const std::vector<VideoItem>& videos)
{
    std::vector<std::string> out;
    for (const auto& video : videos)
        out.push_back(video.videoId.value_or(""));
    return out;
}

class HomeFeedLoaderTest : public kit::testing::AppTest {
protected:
    // Points the loader's sources at the test: the video service at the loopback server and the
    // bundled radio lists at an empty directory. The details path gets a reply without items, so a
    // test that doesn't look at durations need script only its list request.
    void SetUp() override
    {
        AppTest::SetUp();
        CMSConfig::settings().youtubeAPI.key = "K";
        server = std::make_unique<LoopbackServer>();
        server->reply("/youtube/v3/videos", ScriptedReply::text(details({})));
        client = std::make_shared<YoutubeModel>(kit::HttpClient::shared(), server->url(""), server->url("/complete"));
        // The main bundle's root is shared by the whole process, so it is kept here and put back
        // in TearDown. Otherwise later tests would look for their lists in this test's directory.
        m_savedRoot = kit::Bundle::main().root();
        bundleRoot = home / "Bundle";
        std::filesystem::create_directories(bundleRoot);
        kit::Bundle::setMainRoot(bundleRoot);
    }
    // Users go before what they use: the loader holds the client, and the client is aimed at the
    // server's address.
    void TearDown() override
    {
        loader.reset();
        client.reset();
        server.reset();
        kit::Bundle::setMainRoot(m_savedRoot);
        AppTest::TearDown();
    }
    // Replaces the loader of an earlier call. The same counter is given to each new loader, so its
    // counts run on from one loader to the next until a test sets them back.
    void make(std::vector<PlaylistItem> sections)
    {
        loader = std::make_shared<HomeFeedLoader>(std::move(sections), client);
        loader->setDelegate(counter);
    }
    // Runs until the loader has applied what it was waiting for.
    void settle(const std::function<bool()>& done) { ASSERT_TRUE(runUntilDone(done)); }
    // The queries sent to exactly this path, in the order the server lists its requests. Tests use
    // the index as the load number: [0] is the first page, [1] the next one.
    std::vector<std::string> queries(const std::string& path) const
    {
        std::vector<std::string> out;
        for (const auto& request : server->requests())
            if (request.path == path)
                out.push_back(request.query);
        return out;
    }
    // The name "sports" becomes sports.json in the test bundle. Write the list before
    // loadHomeData, because local sections are read during that call. A failed assertion here
    // leaves only this helper, and the test body goes on.
    void writeList(const std::string& name, const Json& list)
    {
        ASSERT_TRUE(kit::writeFileAtomically(bundleRoot / (name + ".json"), list.dump()));
    }
    // An empty kind leaves the field out of the record. The "news" case of the local lists depends
    // on this: u2 has no kind and must stay out, u1 and u3 have one.
    static Json channel(const std::string& id, long long priority, const std::string& kind = "")
    {
        Json record { { "objectId", id }, { "title", "Radio " + id }, { "priority", priority }, { "link", "http://radio/" + id } };
        if (!kind.empty())
            record["kind"] = kind;
        return record;
    }

    std::unique_ptr<LoopbackServer> server;
    std::shared_ptr<YoutubeModel> client;
    std::shared_ptr<HomeFeedLoader> loader;
    std::filesystem::path bundleRoot;
    // Counts the loader's reports.
    struct ReportCounter : HomeFeedLoader::Delegate {
        int changes = 0;
        int pageEnds = 0;
        int newLists = 0;
        // Keeps the reported values in order, so a test can check that the start comes before the
        // end and not merely how many reports there were.
        std::vector<bool> radioReads;
        void feedDidChange() override { ++changes; }
        void feedDidEndPage() override { ++pageEnds; }
        void feedHasNewLiveList() override { ++newLists; }
        void feedLoadsDatabaseRadio(bool loading) override { radioReads.push_back(loading); }
    };
    // Must be declared before the two references below, which bind to its fields during
    // construction. Don't assign a new counter in a test: the references would go on pointing into
    // the old one.
    std::shared_ptr<ReportCounter> counter = std::make_shared<ReportCounter>();
    // Writing to this name, as in "changes = 0", resets the count inside the counter itself.
    int& changes = counter->changes;
    int& pageEnds = counter->pageEnds;

private:
    std::filesystem::path m_savedRoot;
};

// Sends one section of a kind through a full load per row, then checks the request it made and the
// list its videos ended up in.
TEST_F(HomeFeedLoaderTest, EachVideoSectionAsksForItsPageAndStoresItsList)
{
    struct Case {
        const char* what;
        PlaylistItem item;
        std::string path;
        std::vector<std::string> queryParts;
        bool playlistShape;
    };
    // The row's shape flag goes with its path: true for playlistItems, false for search. The limit
    // comes from the note when there is one, so "5" asks for maxResults=5, and the same type
    // without a note asks for 20. For a banner the note "channel" switches the request from a
    // playlist to a channel search.
    const Case cases[] = {
        { "playlist with a note", section("playlist", "PL1", "5"), "/youtube/v3/playlistItems",
            { "playlistId=PL1", "maxResults=5&pageToken=" }, true },
        { "playlist without a note", section("playlist", "PL2"), "/youtube/v3/playlistItems", { "playlistId=PL2", "maxResults=20" }, true },
        { "channel", section("channel", "UC1"), "/youtube/v3/search", { "channelId=UC1", "maxResults=10", "order=date" }, false },
        { "banner of a playlist", section("banner", "PL3"), "/youtube/v3/playlistItems", { "playlistId=PL3", "maxResults=10" }, true },
        { "banner of a channel", section("banner", "UC2", "channel"), "/youtube/v3/search", { "channelId=UC2", "maxResults=10", "pageToken=&" }, false },
        { "related to the key", section("related", "vid9"), "/youtube/v3/search", { "relatedToVideoId=vid9" }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Several rows share a path, so a new server per row keeps the count of one request
        // meaningful. The client has to be rebuilt with it, since it was given the old server's
        // address.
        server = std::make_unique<LoopbackServer>();
        client = std::make_shared<YoutubeModel>(kit::HttpClient::shared(), server->url(""), server->url("/complete"));
        // The reply offers a next page, T2, yet one request is expected below: a full load doesn't
        // follow the token on its own.
        server->reply(c.path, ScriptedReply::text(page({ "a", "b" }, "T2", c.playlistShape)));
        server->reply("/youtube/v3/videos", ScriptedReply::text(details({ "a", "b" })));
        // The count still holds the previous row's reports. Without the reset, the wait below
        // would be over before this row's answer came.
        changes = 0;
        make({ c.item });
        loader->loadHomeData();
        settle([&] { return changes > 0; });
        auto asked = queries(c.path);
        ASSERT_EQ(asked.size(), 1u);
        // The parts are looked for anywhere in the query, so unrelated parameters may come in
        // between. Parts with an ampersand pin down neighbours too: "pageToken=&" holds only if
        // the token is empty.
        for (const auto& part : c.queryParts)
            EXPECT_NE(asked[0].find(part), std::string::npos) << asked[0] << " lacks " << part;
        std::vector<VideoItem> stored;
        // Pages are found by the section's position in the feed, and this feed has one section,
        // hence 0. Banners and related videos have lists of their own.
        if (c.item.type == "playlist" || c.item.type == "channel")
            stored = loader->lists().videoPages.at(0).videos;
        else if (c.item.type == "banner")
            stored = loader->lists().bannerItems;
        else
            stored = loader->lists().relatedVideoItems;
        EXPECT_EQ(ids(stored), (std::vector<std::string> { "a", "b" }));
        // The check above lets the test go on after a failure, so this one has to stop it before
        // stored[0] is read from an empty list.
        ASSERT_FALSE(stored.empty());
        EXPECT_EQ(stored[0].videoDuration, "03:05") << "details are loaded before the list is stored";
        EXPECT_GE(changes, 1);
    }
}

// Covers the two sections that depend on the stored last-played id, first with the id present and
// then without it.
TEST_F(HomeFeedLoaderTest, RelatedAndRecentFollowTheLastPlayedVideo)
{
    // Has to be stored before the load. It takes precedence over the related section's own key, so
    // "fallback" must not appear in the query.
    kit::UserDefaults::standard().setObject(HomeFeedLoader::recentPlayedKey, std::string("last7"));
    server->reply("/youtube/v3/search", ScriptedReply::text(page({ "r1" }, "", false)));
    // Two requests end up at this path: the details of the related list and the lookup of the
    // recent video. The second also needs a snippet, so this reply carries a title as well as a
    // duration.
    server->reply("/youtube/v3/videos", ScriptedReply::text(Json { { "items", { { { "id", "last7" },
        { "snippet", { { "title", "The last one" } } }, { "contentDetails", { { "duration", "PT1M" } } } } } } }.dump()));
    make({ section("related", "fallback"), section("recent", "") });
    loader->loadHomeData();
    // The two sections answer independently and in no fixed order, so the wait is for both.
    settle([&] { return loader->lists().recentPlayedVideo && !loader->lists().relatedVideoItems.empty(); });
    auto related = queries("/youtube/v3/search");
    ASSERT_EQ(related.size(), 1u);
    EXPECT_NE(related[0].find("relatedToVideoId=last7"), std::string::npos) << related[0];
    ASSERT_TRUE(loader->lists().recentPlayedVideo);
    EXPECT_EQ(loader->lists().recentPlayedVideo->videoId, "last7");

    kit::UserDefaults::standard().removeObject(HomeFeedLoader::recentPlayedKey);
    make({ section("recent", "") });
    loader->loadHomeData();
    // There is no event to wait for when nothing should happen, so the loop runs for half a second
    // to give a stray request time to show.
    runFor(0.5);
    EXPECT_FALSE(loader->lists().recentPlayedVideo) << "no last-played video: nothing asked";
    // Both requests belong to the first load, one for the related list's details and one for the
    // recent video. A third would come from the second load.
    EXPECT_EQ(queries("/youtube/v3/videos").size(), 2u);
}

// The paging rule on its own, one page state taken through a row of tokens: T1 starts paging, T1
// again ends it, T2 resumes it and an empty token ends it.
TEST(HomeFeedPageToken, NewTokensMeanMorePagesAndRepeatedOrEmptyOnesEndPaging)
{
    HomeFeedLoader::SectionPage page;
    HomeFeedLoader::applyPageToken(page, "T1");
    EXPECT_EQ(page.nextPageToken, "T1");
    EXPECT_TRUE(page.hasMore);
    // A service that answers with the token it was asked with has nothing further. Taking it as a
    // new page would request the same page for ever.
    HomeFeedLoader::applyPageToken(page, "T1");
    EXPECT_EQ(page.nextPageToken, "T1");
    EXPECT_FALSE(page.hasMore);
    HomeFeedLoader::applyPageToken(page, "T2");
    EXPECT_TRUE(page.hasMore);
    // An empty token ends paging but doesn't erase the stored one, so hasMore, and not the token,
    // tells whether to go on.
    HomeFeedLoader::applyPageToken(page, "");
    EXPECT_EQ(page.nextPageToken, "T2");
    EXPECT_FALSE(page.hasMore);
}

// A playlist and a channel section (separate service paths, so each
// reply is known to reach its own section).
TEST_F(HomeFeedLoaderTest, SectionsPageOnTheirOwnTokensAndAFullLoadReplaces)
{
    // The two tokens differ, so a section that paged on its neighbour's token would be seen in the
    // queries below.
    server->reply("/youtube/v3/playlistItems", ScriptedReply::text(page({ "a1", "a2" }, "A2", true)));
    server->reply("/youtube/v3/search", ScriptedReply::text(page({ "b1" }, "B2", false)));
    make({ section("playlist", "PLA"), section("channel", "UCB") });
    loader->loadHomeData();
    settle([&] { return !loader->lists().videoPages.at(0).loading && !loader->lists().videoPages.at(1).loading; });
    EXPECT_EQ(loader->lists().videoPages.at(0).nextPageToken, "A2");
    EXPECT_EQ(loader->lists().videoPages.at(1).nextPageToken, "B2");
    EXPECT_TRUE(loader->isShouldLoadMore());

    // The next pages: each section at its own token, appended; one ends paging.
    server->reply("/youtube/v3/playlistItems", ScriptedReply::text(page({ "a3" }, "", true)));
    // The channel gets another token and the playlist above gets none, so after this page one
    // section has more and the other has not.
    server->reply("/youtube/v3/search", ScriptedReply::text(page({ "b2" }, "B3", false)));
    ASSERT_TRUE(loader->loadNextPage());
    // True as soon as loadNextPage returns, before the replies are in; the wait below relies on
    // that.
    EXPECT_TRUE(loader->isLoadingData());
    settle([&] { return !loader->isLoadingData(); });
    auto playlistAsked = queries("/youtube/v3/playlistItems");
    auto channelAsked = queries("/youtube/v3/search");
    ASSERT_EQ(playlistAsked.size(), 2u);
    ASSERT_EQ(channelAsked.size(), 2u);
    // The token is the last parameter of a playlist request, so comparing the end checks its whole
    // value. In a search request others follow, and the ampersand in the next check closes the
    // value: without it, B23 would pass for B2.
    EXPECT_TRUE(playlistAsked[1].ends_with("pageToken=A2")) << playlistAsked[1];
    EXPECT_NE(channelAsked[1].find("pageToken=B2&"), std::string::npos) << channelAsked[1];
    EXPECT_EQ(ids(loader->lists().videoPages.at(0).videos), (std::vector<std::string> { "a1", "a2", "a3" }));
    EXPECT_EQ(ids(loader->lists().videoPages.at(1).videos), (std::vector<std::string> { "b1", "b2" }));
    EXPECT_FALSE(loader->lists().videoPages.at(0).hasMore);
    EXPECT_TRUE(loader->lists().videoPages.at(1).hasMore);
    EXPECT_FALSE(loader->isLoadingData());
    // Two requests were running but one report is expected. It must not come when the first of
    // them finishes.
    EXPECT_EQ(pageEnds, 1) << "the spinner stops once both pages are in";

    // A full load starts over: first pages, lists replaced, not duplicated.
    server->reply("/youtube/v3/playlistItems", ScriptedReply::text(page({ "x" }, "X2", true)));
    server->reply("/youtube/v3/search", ScriptedReply::text(page({ "y" }, "Y2", false)));
    loader->loadHomeData();
    // The lists are already filled from before, so this wait works only because loadHomeData marks
    // both pages as loading before it returns. If it didn't, the old videos could be compared.
    settle([&] { return !loader->lists().videoPages.at(0).loading && !loader->lists().videoPages.at(1).loading; });
    EXPECT_EQ(ids(loader->lists().videoPages.at(0).videos), (std::vector<std::string> { "x" }));
    EXPECT_EQ(ids(loader->lists().videoPages.at(1).videos), (std::vector<std::string> { "y" }));
    playlistAsked = queries("/youtube/v3/playlistItems");
    ASSERT_EQ(playlistAsked.size(), 3u);
    // The value after the equals sign must be empty. A token left over from the earlier paging,
    // such as A2, would appear there.
    EXPECT_TRUE(playlistAsked[2].ends_with("pageToken=")) << playlistAsked[2];
}

TEST_F(HomeFeedLoaderTest, AnEmptyOrFailedPageStillStopsTheSpinner)
{
    server->reply("/youtube/v3/search", ScriptedReply::text(page({ "c1" }, "C2", false)));
    make({ section("channel", "UC1") });
    loader->loadHomeData();
    settle([&] { return !loader->lists().videoPages.at(0).loading; });
    // Neither the status nor the body is usable, so the loader gets no page out of this reply but
    // still has to finish its loading state.
    server->reply("/youtube/v3/search", ScriptedReply::text("not json", 500));
    ASSERT_TRUE(loader->loadNextPage());
    settle([&] { return !loader->isLoadingData(); });
    EXPECT_FALSE(loader->isLoadingData());
    // This is the total for the test, so the full load at the start reported no page end; such
    // reports belong to loadNextPage.
    EXPECT_EQ(pageEnds, 1);
    EXPECT_EQ(ids(loader->lists().videoPages.at(0).videos), (std::vector<std::string> { "c1" })) << "the list is kept";
}

TEST_F(HomeFeedLoaderTest, SportsRadioTakesTheNoteAsItsLimit)
{
    // Priorities 1, 5, 3 and 5 sort to s2, s4, s3, s1: highest first, and the two fives stay in
    // the order of the file.
    writeList("sports", Json { channel("s1", 1), channel("s2", 5), channel("s3", 3), channel("s4", 5) });
    struct Case {
        std::optional<std::string> note;
        std::vector<std::string> expected;
    };
    // The limit cuts the sorted list. "3" drops s1, while "0" still leaves one channel. A note
    // that is no number, or no note at all, falls back to a limit that lets all four through.
    const Case cases[] = {
        { std::string("3"), { "s2", "s4", "s3" } },
        { std::string("0"), { "s2" } },
        { std::string("many"), { "s2", "s4", "s3", "s1" } },
        { std::nullopt, { "s2", "s4", "s3", "s1" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note.value_or("(none)"));
        make({ section("local", "sports", c.note) });
        // Bundled lists are read within this call, so the result can be compared without waiting.
        loader->loadHomeData();
        std::vector<std::string> got;
        for (const auto& item : loader->lists().radioItems)
            got.push_back(item.channelID);
        EXPECT_EQ(got, c.expected);
        loader->loadHomeData();
        EXPECT_EQ(loader->lists().radioItems.size(), c.expected.size()) << "a reload does not duplicate";
    }
    // The whole note has to be a number: "12" gives 12, while "3x" gives the fallback 10 and not
    // the 3 it begins with.
    EXPECT_EQ(HomeFeedLoader::noteLimit(std::string("12"), 10), 12);
    EXPECT_EQ(HomeFeedLoader::noteLimit(std::string("3x"), 10), 10);
}

// The key picks both the file and the filter: "all" and "news" read ukchannels, "music" reads
// popmusic, and "other" matches no list.
TEST_F(HomeFeedLoaderTest, LocalRadioListsByKey)
{
    // Sorted by priority this is u2, u3, u1, the equal fours in file order. "news" takes out u2,
    // which has no kind.
    writeList("ukchannels", Json { channel("u1", 1, "news"), channel("u2", 4), channel("u3", 4, "news") });
    writeList("popmusic", Json { channel("p1", 2) });
    struct Case {
        std::string key;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        { "all", { "u2", "u3", "u1" } },
        { "news", { "u3", "u1" } },
        { "music", { "p1" } },
        { "other", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // A new loader per row starts with an empty radio list, so the empty result for "other"
        // can't be hidden or faked by what "music" left behind.
        make({ section("local", c.key) });
        loader->loadHomeData();
        std::vector<std::string> got;
        for (const auto& item : loader->lists().radioItems)
            got.push_back(item.channelID);
        EXPECT_EQ(got, c.expected);
    }
}

} // namespace

namespace {

Json liveRecord(const std::string& id, long long priority = 1)
{
    return { { "priority", priority }, { "videoId", id }, { "videoTitle", "Live " + id }, { "channelID", "" },
        { "videoDescription", "" }, { "isLive", true }, { "isShowVideoAd", false } };
}

// Adds a fake database that holds one live entry from the start, so the first answer to a live
// section has one item.
class LiveSectionTest : public HomeFeedLoaderTest {
protected:
    void SetUp() override
    {
        HomeFeedLoaderTest::SetUp();
        database = std::make_unique<kit::testing::FakeDatabaseServer>(Json { { "live", { { "a", liveRecord("l1") } } } });
        kit::DatabaseOptions options;
        options.databaseUrl = database->url() + "/";
        // The configuration is process-wide like the bundle root, so TearDown has to reset it.
        kit::Database::configure(options);
    }
    // The loader may still be watching the database, so it goes first, then the database client,
    // then the server. The base's own loader reset finds nothing left to do.
    void TearDown() override
    {
        loader.reset();
        kit::Database::reset();
        database.reset();
        HomeFeedLoaderTest::TearDown();
    }
    // The root must be set before the load. The section's key is the path below it, so "live"
    // reads the records put at /live.
    void makeLive()
    {
        make({ section("live", "live") });
        loader->setDatabaseRoot(kit::Database::database().reference());
    }
    std::unique_ptr<kit::testing::FakeDatabaseServer> database;
    // Bound to the base class's counter, which exists by the time this member is set up.
    int& newLists = counter->newLists;
};

TEST_F(LiveSectionTest, AWatchedListArrivingFiveSecondsAfterTheLoadAsksForTheButton)
{
    makeLive();
    loader->loadHomeData();
    settle([&] { return loader->lists().liveItems.size() == 1; });
    EXPECT_EQ(newLists, 0) << "the first delivery comes with the load";

    // Four seconds stay below the limit, so the second entry enters the list without a report.
    runFor(4);
    database->put("/live/b", liveRecord("l2"));
    settle([&] { return loader->lists().liveItems.size() == 2; });
    EXPECT_EQ(newLists, 0) << "4 seconds after the load";

    // The running times add up: 4 and 1 bring the time since the load to the five seconds at which
    // a delivery counts as new.
    runFor(1);
    database->put("/live/c", liveRecord("l3"));
    settle([&] { return loader->lists().liveItems.size() == 3; });
    EXPECT_EQ(newLists, 1) << "5 seconds after the load";
}

TEST_F(LiveSectionTest, AFullLoadReplacesItsWatcherAndAReadOnceNeverAsksForTheButton)
{
    makeLive();
    loader->loadHomeData();
    settle([&] { return loader->lists().liveItems.size() == 1; });
    // The list keeps its one item across the reload, so its size can't tell when the new watcher
    // has answered. The number of change reports can.
    const int changesAtReload = changes;
    loader->loadHomeData();
    // The new watcher's first answer.
    settle([&] { return changes > changesAtReload; });
    runFor(6);
    // Taken after six quiet seconds, so late reports from the reload are already included and the
    // next increase comes from the put alone.
    const int changesBefore = changes;
    database->put("/live/b", liveRecord("l2"));
    settle([&] { return loader->lists().liveItems.size() == 2; });
    // A watcher left over from the first load would deliver a moment later. This gives it time,
    // and the count would then rise by two.
    runFor(0.5);
    EXPECT_EQ(changes, changesBefore + 1) << "one watcher, one delivery";

    // With this off, a live section is read a single time. The setting has to change before the
    // load that should obey it.
    CMSConfig::settings().isEnableAutoReload = false;
    // The watched list above ran past five seconds and so asked for the button. That count must
    // not reach the final check.
    newLists = 0;
    makeLive();
    loader->loadHomeData();
    settle([&] { return loader->lists().liveItems.size() == 2; });
    // Beyond the five-second limit on purpose: a watched list would report the next entry, so
    // silence shows that nothing is watching.
    runFor(6);
    database->put("/live/c", liveRecord("l3"));
    runFor(0.5);
    EXPECT_EQ(loader->lists().liveItems.size(), 2u) << "read once: no later change";
    EXPECT_EQ(newLists, 0);
}

} // namespace

namespace {

// Upcoming matches are read once the first frame is shown, so a launch's
// frame is drawn without their reading beside it; the sections read with
// the load come at once. The frame is awaited as the desktop window awaits
// it, here drawn and not yet shown (the network opens once it is drawn).
TEST_F(LiveSectionTest, UpcomingMatchesAreReadOnceTheFirstFrameIsShown)
{
    // The clock stands before both kick-offs, so m1 and m2 are still to come.
    clock->set(1717200000); // 2024-06-01 00:00 UTC
    auto match = [](const std::string& id, const std::string& start) {
        return Json { { "start_play", start }, { "match_id", id }, { "team_A_name", "Arden" }, { "team_B_name", "Brook" } };
    };
    database->put("/upnext", Json { { "a", match("m1", "2024-06-02 19:45:00") }, { "b", match("m2", "2024-06-03 12:00:00") } });
    make({ section("live", "live"), section("upnextmatches", "upnext") });
    loader->setDatabaseRoot(kit::Database::database().reference());

    // Has to be in place before the load, so that the loader finds a first frame still
    // outstanding.
    kit::testing::AwaitedFirstFrame frame;
    kit::firstFrame().drawn();
    loader->loadHomeData();
    // The live item shows that the database answers at this stage. The matches' absence in the
    // next check is therefore due to the frame and not to a slow connection.
    settle([&] { return loader->lists().liveItems.size() == 1; });
    // Running out of time is the expected result: half a second passes without a match arriving.
    EXPECT_FALSE(pollUntil([&] { return !loader->lists().scheduleMatches.empty(); }, 0.5)) << "read before the first frame";

    frame.show();
    settle([&] { return loader->lists().scheduleMatches.size() == 2; });
    std::vector<std::string> kickOffs;
    for (const auto& upcoming : loader->lists().scheduleMatches)
        kickOffs.push_back(upcoming->matchId.value_or("") + " " + upcoming->start_play.value_or(""));
    EXPECT_EQ(kickOffs, (std::vector<std::string> { "m1 2024-06-02 19:45:00", "m2 2024-06-03 12:00:00" }));
}

// The scheme at the start decides. Apart from the empty one, the refused addresses all contain
// "http" further on, so a plain search for that word would let them through.
TEST(HomeFeedWebAddress, OnlyHttpAndHttpsAddressesAreFetched)
{
    for (auto [text, web] : { std::pair { "https://news.example/feed.json", true }, std::pair { "http://127.0.0.1:8080/x", true },
             std::pair { "ftp://news.example/http", false }, std::pair { "file:///etc/http", false },
             std::pair { "javascript:http", false }, std::pair { "news/http-feed", false }, std::pair { "", false } })
        EXPECT_EQ(HomeFeedLoader::isWebAddress(text), web) << text;
}

// Takes one section type through a web address, a refused address and a database path; the key
// alone tells them apart.
TEST_F(LiveSectionTest, NewsFromTheWebOrTheLastTwentyDatabaseEntriesKeepTheListOnAnEmptyAnswer)
{
    server->reply("/news.json", ScriptedReply::text(Json { { "data", { { "items", { { { "title", "Derby day" }, { "id", "n1" } } } } } } }.dump()));
    make({ section("news", server->url("/news.json")) });
    loader->loadHomeData();
    settle([&] { return loader->lists().newsItems.size() == 1; });

    // Valid JSON without the data and items the first reply had, so it yields no news but is no
    // parse error either.
    server->reply("/news.json", ScriptedReply::text("{}"));
    loader->loadHomeData();
    // The list should stay as it is, so it can't signal the answer. The second request is awaited
    // instead, and the half second after it leaves time to apply the reply.
    EXPECT_TRUE(runUntilDone([&] { return server->requestCount("/news.json") == 2; }));
    runFor(0.5);
    EXPECT_EQ(loader->lists().newsItems.size(), 1u) << "an empty answer keeps the news";

    make({ section("news", "ftp://127.0.0.1/http") });
    loader->loadHomeData();
    runFor(0.5);
    EXPECT_TRUE(loader->lists().newsItems.empty()) << "not fetched";

    Json entries;
    for (int i = 0; i < 25; ++i)
    {
        Json record { { "priority", 1 }, { "news_id", std::to_string(i) }, { "title", "News " + std::to_string(i) } };
        for (const char* field : { "news_description", "content_draw", "content_html", "video_url", "thumbnail", "tags", "news_url" })
            record[field] = "";
        record["is_hot_news"] = false;
        // The number is padded to two digits because keys are compared as text: without the zero,
        // k10 would come before k2. The 25 entries run from k00 to k24, so the last twenty begin
        // at k05.
        entries["k" + std::string(i < 10 ? "0" : "") + std::to_string(i)] = record;
    }
    database->put("/newsfeed", entries);
    make({ section("news", "newsfeed") });
    loader->setDatabaseRoot(kit::Database::database().reference());
    loader->loadHomeData();
    settle([&] { return !loader->lists().newsItems.empty(); });
    EXPECT_EQ(loader->lists().newsItems.size(), 20u) << "the last twenty entries";
}

} // namespace

namespace {

Json channelRecord(const std::string& id, long long priority)
{
    return { { "channelName", "Sound " + id }, { "frequency", "" }, { "channelID", id }, { "channelUrl", "http://s/" + id },
        { "priority", priority }, { "channelImageUrl", "" } };
}

TEST_F(LiveSectionTest, CarouselsStartEmptyPerKeyAndFillFromTheDatabaseOrTheDownloads)
{
    // The entry with the lower priority comes first by key, so finding f2 at the front later shows
    // that the list was sorted.
    database->put("/sounds/funny", Json { { "a", channelRecord("f1", 1) }, { "b", channelRecord("f2", 3) } });
    AudioRecordItem record;
    record.recordId = "r1";
    record.recordName = "Downloaded";
    // Stored before the load, because the downloads carousel is filled within loadHomeData.
    CoreDataModel::shared().addAudioRecordItem(record);

    // A carousel's key names its list and its note holds the database path. The icon chooses the
    // source: "firebase" reads the database, "download" the stored recordings.
    PlaylistItem fromDatabase = section("carousel", "funny", "sounds/funny");
    fromDatabase.icon = "firebase";
    PlaylistItem downloads = section("carousel", "mine");
    downloads.icon = "download";
    // Reads the same path as the first carousel but fills soundItems, so it adds no carousel
    // entry.
    PlaylistItem sounds = section("sound", "", "sounds/funny");
    make({ fromDatabase, downloads, sounds });
    loader->setDatabaseRoot(kit::Database::database().reference());
    // Checked before any load: the empty lists exist once the loader is made, one for each of the
    // two carousel keys.
    EXPECT_EQ(loader->lists().carouselSectionItems.size(), 2u);
    EXPECT_TRUE(loader->lists().carouselSectionItems.at("funny").empty());
    EXPECT_TRUE(loader->lists().carouselSectionItems.at("mine").empty());

    loader->loadHomeData();
    ASSERT_EQ(loader->lists().carouselSectionItems.at("mine").size(), 1u) << "the downloads at once";
    EXPECT_EQ(loader->lists().carouselSectionItems.at("mine")[0].channelName, "Downloaded");
    // The same path is read for two sections, and either may finish first, so both lists are
    // awaited.
    settle([&] { return loader->lists().carouselSectionItems.at("funny").size() == 2 && loader->lists().soundItems.size() == 2; });
    EXPECT_EQ(loader->lists().carouselSectionItems.at("funny")[0].channelID, "f2") << "highest priority first";
}

} // namespace

namespace {

TEST_F(LiveSectionTest, DatabaseRadioReportsItsReadAndReplacesTheRadioList)
{
    database->put("/radio", Json { { "a", { { "objectId", "r1" }, { "title", "Radio One" }, { "link", "http://r/1" },
                                               { "priority", 2 }, { "frequency", "FM" }, { "image", "" } } } });
    make({ section("firebase", "radio"), section("firebase", "") });
    loader->setDatabaseRoot(kit::Database::database().reference());
    // A reference and not a copy, so reports made during the load below are visible through it.
    const std::vector<bool>& reads = counter->radioReads;
    loader->loadHomeData();
    settle([&] { return loader->lists().radioItems.size() == 1; });
    EXPECT_EQ(loader->lists().radioItems[0].channelID, "r1");
    // One read gives one pair, true at its start and false at its end. Had the section with the
    // empty key read as well, there would be four values.
    EXPECT_EQ(reads, (std::vector<bool> { true, false })) << "an empty key reads nothing";
}

} // namespace
