/*
 * Reads the sample world back through the app's own database parsers and checks how an existing
 * database file is brought up to date. The first two tests switch to the run bundle, fetch a node
 * from the local backend, wait for its snapshot and hand that to the parser the app uses. The last
 * test works on files alone: it writes an old copy, refreshes it from a freshly rendered world and
 * compares the nodes of the two. Paths come from the bundle's settings where these name one, so
 * the switch has to precede the reads.
 */
#include "SampleFixture.h"

#include "Core/FirebaseDBModel.h"
#include "Sports/Data/FootballDBModel.h"
#include "kit/base/AppPaths.h"

namespace {

class SampleDatabaseTest : public SampleFixture {
protected:
    // Turns the callback read into a plain return value by running the loop until the snapshot is
    // there. The error callback does nothing, so a refused read shows up as a failed wait; the
    // caller then gets a snapshot of null JSON and can carry on to its own checks.
    kit::DataSnapshot read(const std::string& path)
    {
        std::optional<kit::DataSnapshot> snapshot;
        kit::Database::database().reference().child(path).observeSingleEvent(kit::DataEventType::value,
            [&](const kit::DataSnapshot& value) { snapshot = value; }, [](const kit::DatabaseError&) { });
        EXPECT_TRUE(runUntilDone([&] { return snapshot.has_value(); })) << path;
        return snapshot ? *snapshot : kit::DataSnapshot(path, kit::Json());
    }

    // Works only with parsers that call their completion before they return, since the items are
    // handed back at once with no wait. A parser that answered later would yield an empty list
    // here.
    template <class Item>
    std::vector<Item> parse(const std::string& path,
        void (*parser)(const kit::DataSnapshot&, FirebaseDBModel::ListCompletion<Item>))
    {
        std::vector<Item> items;
        parser(read(path), [&](std::vector<Item> list) { items = std::move(list); });
        return items;
    }
};

TEST_F(SampleDatabaseTest, AppPathsReadTheSampleThroughTheLocalBackend)
{
    useRunBundle();
    // The reads below are meant for the sample's own copy, so the test stops at once if the
    // database is not the local one.
    ASSERT_TRUE(kit::Database::database().isLocal());
    const auto& settings = CMSConfig::settings();

    auto rows = parse<PlaylistItem>(settings.firebasePaths.appSettings, FirebaseDBModel::parseSectionItems);
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(rows.front().key, "background");
    EXPECT_FALSE(parse<std::string>(settings.firebasePaths.keywordSearchHint, FirebaseDBModel::parseStringList).empty());
    EXPECT_GE(parse<RadioItem>("radio/football", FirebaseDBModel::parseRadioList).size(), 2u);
    EXPECT_GE(parse<RadioItem>("channels", FirebaseDBModel::parseChannelList).size(), 2u);
    EXPECT_GE(parse<RadioItem>(settings.firebasePaths.appData + "sound-items/commentary/goals",
                  FirebaseDBModel::parseChannelList)
                  .size(),
        2u);

    std::optional<std::vector<NewsItem>> news;
    auto load = FirebaseDBModel::loadNewsList("news/latest", 10, [&](std::vector<NewsItem> list) { news = std::move(list); });
    ASSERT_TRUE(runUntilDone([&] { return news.has_value(); }));
    ASSERT_GE(news->size(), 3u);
    EXPECT_NE(news->front().contentHtml.value_or("").find("<p>"), std::string::npos);

    std::vector<VideoItem> highlights;
    // The completion is expected during the call itself, so the size is checked straight after it
    // without running the loop.
    FootballDBModel::loadPriorityVideos(read("videos/highlights"), [&](std::vector<VideoItem> list) { highlights = list; });
    ASSERT_GE(highlights.size(), 3u);
    EXPECT_EQ(highlights.front().videoThumbnail.value_or("").rfind(service->url("/images/video/"), 0), 0u);
    ASSERT_TRUE(settings.firebasePaths.liveItemPath);
    std::vector<VideoItem> live;
    FootballDBModel::loadLiveVideos(read(*settings.firebasePaths.liveItemPath), [&](std::vector<VideoItem> list) { live = list; });
    EXPECT_EQ(live.size(), 2u);
}

TEST_F(SampleDatabaseTest, UpcomingMatchesAreAheadOfToday)
{
    useRunBundle();
    std::optional<MatchList> upcoming;
    // The reminder lookup is answered at once with no ids, so the result depends only on the
    // sample's matches. The merge starts from an empty list for the same reason.
    FootballDBModel::loadUpcomingMatches(read("upnext"), std::make_shared<MatchList>(), 20,
        [&](MatchList list) { upcoming = std::move(list); },
        [](FootballDBModel::ReminderIdsCompletion done) { done({}); });
    ASSERT_TRUE(runUntilDone([&] { return upcoming.has_value(); }));
    // Every fixture of the sample is still ahead; the played match is not.
    EXPECT_GE(upcoming->size(), 5u);
    for (const auto& match : *upcoming)
        EXPECT_EQ(match->status, "Fixture");
}

TEST_F(SampleDatabaseTest, RefreshKeepsTheAppsOwnNodesAndRenewsTheSample)
{
    auto copy = kit::AppPaths::library() / "Database" / "database.json";
    std::filesystem::create_directories(copy.parent_path());
    // The old copy holds one node of each kind: a match from 2019 that the sample also provides,
    // and an activity written by the app. It has no settings under "kickmora", so finding them
    // afterwards shows that the node was merged, not kept or replaced whole.
    kit::Json stale = {
        { "upnext", { { "m00", { { "start_play", "2019-01-01 10:00:00" }, { "status", "Fixture" } } } } },
        { "apps", { { "kickmora", { { "userActivities", { { "a1", { { "type", "Open" } } } } } } } } },
    };
    ASSERT_TRUE(kit::writeFileAtomically(copy, stale.dump()));

    std::string error;
    auto world = SampleWorld::load(resources / "SampleData", error);
    auto rendered = world->database(service->renderer());
    ASSERT_TRUE(RunBundle::refreshDatabaseCopy(copy, rendered, error)) << error;
    auto refreshed = kit::Json::parse(*kit::readFile(copy));
    EXPECT_EQ(refreshed["upnext"]["m00"], rendered["upnext"]["m00"]);
    EXPECT_EQ(refreshed["apps"]["kickmora"]["userActivities"], stale["apps"]["kickmora"]["userActivities"]);
    EXPECT_EQ(refreshed["apps"]["kickmora"]["settings"], rendered["apps"]["kickmora"]["settings"]);

    // A copy the backend cannot read is its own business: left as it is.
    ASSERT_TRUE(kit::writeFileAtomically(copy, "not json"));
    // Text that does not parse counts as success, not as an error, and the file must come out byte
    // for byte the same.
    EXPECT_TRUE(RunBundle::refreshDatabaseCopy(copy, rendered, error));
    EXPECT_EQ(kit::readFile(copy), "not json");
}

} // namespace
