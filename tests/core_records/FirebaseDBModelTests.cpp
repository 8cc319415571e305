// The queries and the activity writer against the loopback database server.
#include "Core/CMSConfig.h"
#include "Core/DeviceIdentity.h"
#include "Core/FirebaseDBModel.h"
#include "kit/base/AppPaths.h"
#include "kit/cloud/Database.h"
#include "kit/testing/TestEnvironment.h"
#include "kit/testing/cloud/FakeDatabaseServer.h"

#include <gtest/gtest.h>

namespace {

using kit::Json;
using kit::testing::FakeDatabaseServer;

// The stored type is "youtube", so a list item that reads "firebase" must have been marked by the
// list reader.
Json video(const std::string& id, long long priority)
{
    return { { "priority", priority }, { "videoId", id }, { "videoTitle", "Title " + id }, { "channelID", "ch" },
        { "type", "youtube" }, { "videoDescription", "" }, { "isLive", false }, { "isShowVideoAd", false } };
}

Json news(const std::string& id)
{
    return { { "priority", 1 }, { "news_id", id }, { "title", id }, { "news_description", "" }, { "content_draw", "" },
        { "content_html", "" }, { "video_url", "" }, { "thumbnail", "" }, { "tags", "" }, { "news_url", "" },
        { "is_hot_news", false } };
}

// Runs a fresh loopback database for each test. The server has to exist before the client is
// configured, because the client's address comes from it, and the client is reset before the
// server goes away. Video "b" has priority 0, which makes it the hidden item.
class FirebaseDBModelTest : public kit::testing::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        server = std::make_unique<FakeDatabaseServer>(Json {
            { "videos", { { "a", video("a", 1) }, { "b", video("b", 0) }, { "c", video("c", 5) } } },
            { "news", { { "n1", news("n1") }, { "n2", news("n2") }, { "n3", news("n3") } } },
        });
        kit::DatabaseOptions options;
        options.databaseUrl = server->url() + "/";
        kit::Database::configure(options);
    }
    void TearDown() override
    {
        kit::Database::reset();
        server.reset();
        AppTest::TearDown();
    }

    // Waits until the server holds something under `path`.
    Json waitForValue(const std::string& path)
    {
        // Each poll overwrites value, so the reading that ends the wait is the one returned. On a
        // time-out the expectation fails but a null value still comes back, which is why the
        // caller checks the result before using it.
        Json value;
        EXPECT_TRUE(runUntilDone([&] {
            value = server->valueAt(path);
            return !value.is_null();
        }));
        return value;
    }

    std::unique_ptr<FakeDatabaseServer> server;
};

TEST_F(FirebaseDBModelTest, VideoListIsNewestFirstWithoutHiddenItemsAndMarkedFirebase)
{
    std::optional<std::vector<VideoItem>> videos;
    auto videoLoad = FirebaseDBModel::loadVideoList("videos", 10, [&](std::vector<VideoItem> items) { videos = std::move(items); });
    ASSERT_TRUE(runUntilDone([&] { return videos.has_value(); }));

    // Three children are stored, but "b" has priority 0 and is left out. The other two come in
    // reverse key order, c before a.
    ASSERT_EQ(videos->size(), 2u);
    EXPECT_EQ((*videos)[0].videoId, "c") << "no sort by priority: c (5) comes first only as the last child";
    EXPECT_EQ((*videos)[1].videoId, "a");
    for (const auto& item : *videos)
        EXPECT_EQ(item.videoType, "firebase");
}

TEST_F(FirebaseDBModelTest, NewsListReadsOnlyTheLastChildren)
{
    std::optional<std::vector<NewsItem>> items;
    auto newsLoad = FirebaseDBModel::loadNewsList("news", 2, [&](std::vector<NewsItem> list) { items = std::move(list); });
    ASSERT_TRUE(runUntilDone([&] { return items.has_value(); }));
    // With a limit of 2 out of three children, n2 and n3 are read and then reversed, so n3 leads
    // and n1 is missing.
    ASSERT_EQ(items->size(), 2u);
    EXPECT_EQ((*items)[0].newsId, "n3");
    EXPECT_EQ((*items)[1].newsId, "n2");

    const auto requests = server->requests();
    ASSERT_FALSE(requests.empty());
    // The limit must be part of the query itself; trimming a full download would give the same
    // list but fail here.
    EXPECT_EQ(requests.back().parameters.at("limitToLast"), "2");
}

TEST_F(FirebaseDBModelTest, RefusedReadAnswersWithAnEmptyList)
{
    std::optional<std::vector<NewsItem>> items;
    // A dot and a hash are not allowed in a database path, so the read is refused. The completion
    // must still run, since a caller waiting for it would otherwise never finish.
    auto refusedLoad = FirebaseDBModel::loadNewsList("bad.path#", 5, [&](std::vector<NewsItem> list) { items = std::move(list); });
    ASSERT_TRUE(runUntilDone([&] { return items.has_value(); }));
    EXPECT_TRUE(items->empty());
}

TEST_F(FirebaseDBModelTest, ActivityRecordCarriesSixTextsUnderAnAutomaticKey)
{
    clock->set(1709634030.0); // 2024-03-05 10:20:30 UTC
    // The writer takes its target path from the settings, and without one it writes nothing, so
    // each test that expects a record sets it first.
    CMSConfig::settings().firebasePaths.userActivities = "activities";
    DeviceIdentity::shared().currentDeviceID = "dev-123";

    FirebaseDBModel::addUserActivity("VideoFail", "abc");
    const Json stored = waitForValue("activities");
    ASSERT_TRUE(stored.is_object());
    // One call must give exactly one child. Its key is generated, so the test reads it from the
    // stored object instead of naming it.
    ASSERT_EQ(stored.size(), 1u);
    const std::string key = stored.begin().key();
    EXPECT_EQ(key.size(), 20u) << "an automatic, time-ordered key";
    EXPECT_EQ(stored.begin().value(),
        (Json { { "addedDate", "2024-03-05 10:20:30" }, { "deviceID", "dev-123" }, { "deviceName", "" },
            { "countryCode", "en" }, { "type", "VideoFail" }, { "note", "abc" } }));
    EXPECT_EQ(DeviceIdentity::shared().countryCode, "en") << "the answer found is kept";
}

TEST_F(FirebaseDBModelTest, ActivityCountryFallsBackToTheLanguageThenStaysFixed)
{
    CMSConfig::settings().firebasePaths.userActivities = "activities";
    DeviceIdentity::shared().currentLanguageCode = "fr";
    FirebaseDBModel::addUserActivity("Feeling News", "1");
    // The first call found no country, took "fr" from the language and kept it as the country
    // code. Changing the language afterwards must not alter the second record, so both carry "fr".
    DeviceIdentity::shared().currentLanguageCode = "de";
    FirebaseDBModel::addUserActivity("Feeling News", "2");

    Json stored;
    // The wait is for both records, as a reading taken after the first write would hold only one.
    ASSERT_TRUE(runUntilDone([&] {
        stored = server->valueAt("activities");
        return stored.is_object() && stored.size() == 2;
    }));
    for (const auto& record : stored)
        EXPECT_EQ(record.at("countryCode"), "fr");
}

TEST_F(FirebaseDBModelTest, NoActivityPathMeansNoWrite)
{
    // The local backend stores every write at once, so its file shows any write.
    kit::DatabaseOptions options;
    options.sampleData = home / "sample.json";
    options.writableCopy = home / "database.json";
    ASSERT_TRUE(kit::writeFileAtomically(options.sampleData, "{}"));
    // Replaces the loopback server chosen in SetUp with the file backend for the rest of this
    // test.
    kit::Database::configure(options);

    FirebaseDBModel::addUserActivity("VideoFail", "abc");
    runFor(0);
    EXPECT_FALSE(std::filesystem::exists(options.writableCopy));

    // The same call is repeated with a path set. Only the path differs, so the missing file above
    // is due to the empty setting and not to a backend that never writes.
    CMSConfig::settings().firebasePaths.userActivities = "activities";
    FirebaseDBModel::addUserActivity("VideoFail", "abc");
    runFor(0);
    EXPECT_TRUE(std::filesystem::exists(options.writableCopy)) << "the check itself can see a write";
}

} // namespace
