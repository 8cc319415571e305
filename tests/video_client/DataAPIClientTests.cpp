// The data API client against a loopback server: the exact query of each
// request, key rotation with its bound, failures, the playlist routing and
// the suggestions.
#include "Core/CMSConfig.h"
#include "Video/YoutubeAPIModel.h"
#include "Video/YoutubeModel.h"
#include "kit/base/RunLoop.h"
#include "kit/cloud/Analytics.h"
#include "kit/cloud/MemoryAnalyticsSink.h"
#include "kit/net/HttpClient.h"
#include "kit/testing/TestEnvironment.h"
#include "kit/testing/net/LoopbackServer.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using kit::Json;
using kit::testing::LoopbackServer;
using kit::testing::ScriptedReply;

const std::string apiError = R"({"error": {"code": 403, "message": "quotaExceeded"}})";

std::string searchReply(const std::string& id)
{
    return Json { { "nextPageToken", "NEXT" },
        { "items", { { { "id", { { "videoId", id } } }, { "snippet", { { "title", "Video " + id } } } } } } }
        .dump();
}

// The page client as the routing sees it: a scripted answer, recorded calls.
class ScriptedPageClient : public YoutubeAPIModel {
public:
    std::optional<std::vector<VideoItem>> answer;
    std::vector<std::string> playlists;

    void fetchPlaylistVideos(const std::string& playlistId, const std::string&, ListCompletion completion) override
    {
        playlists.push_back(playlistId);
        auto videos = answer;
        kit::mainQueue().async([videos, completion = std::move(completion)]() mutable {
            completion(videos, videos ? std::optional<std::string>("C2") : std::nullopt);
        });
    }
};

class DataAPIClientTest : public kit::testing::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        CMSConfig::settings().youtubeAPI.key = "K";
        CMSConfig::settings().youtubeAPI.maxResults = "25";
        kit::Analytics::addSink(sink);
        server = std::make_unique<LoopbackServer>();
        model = std::make_shared<YoutubeModel>(kit::HttpClient::shared(), server->url(""),
            server->url("/complete/search"), pageClient);
    }
    void TearDown() override
    {
        model.reset();
        server.reset();
        AppTest::TearDown();
    }
    void setKeys(int count)
    {
        PlaylistItems keys;
        for (int i = 0; i < count; ++i) {
            PlaylistItem item;
            item.key = "secretkey" + std::to_string(i);
            item.priority = 1;
            keys.push_back(item);
        }
        CMSConfig::settings().youtubeAPIKeys = keys;
    }
    // Runs until `calls` reaches one, then a little more to catch a second call.
    void waitOnce(const int& calls)
    {
        ASSERT_TRUE(runUntilDone([&] { return calls > 0; }));
        runFor(1);
        EXPECT_EQ(calls, 1);
    }
    std::vector<kit::testing::RecordedRequest> requestsTo(const std::string& path) const
    {
        std::vector<kit::testing::RecordedRequest> found;
        for (auto& request : server->requests())
            if (request.path == path)
                found.push_back(request);
        return found;
    }
    std::vector<std::string> actions() const
    {
        std::vector<std::string> names;
        for (const auto& event : sink->events())
            names.push_back(event.parameters.value("content_type", ""));
        return names;
    }

    std::shared_ptr<kit::MemoryAnalyticsSink> sink = std::make_shared<kit::MemoryAnalyticsSink>();
    std::shared_ptr<ScriptedPageClient> pageClient = std::make_shared<ScriptedPageClient>();
    std::unique_ptr<LoopbackServer> server;
    std::shared_ptr<YoutubeModel> model;
};

TEST_F(DataAPIClientTest, ExactQueryOfEachRequest)
{
    struct Row {
        const char* what;
        std::function<void(int& calls)> send;
        std::string path;
        std::string query;
    };
    PlaylistItem playlist;
    playlist.key = "PL 1";
    playlist.subnote = "403";
    std::vector<VideoItem> listed(1);
    const std::vector<Row> rows = {
        { "search", [&](int& calls) { model->requestSearchVideos("a b&q=c", "T1", "relevance", [&](auto, auto, auto) { ++calls; }).detach(); },
            "/youtube/v3/search", "part=snippet&type=video&maxResults=25&q=a%20b%26q%3Dc&key=K&pageToken=T1&order=relevance" },
        { "related", [&](int& calls) { model->requestRelatedVideos("v1", "", [&](auto, auto, auto) { ++calls; }); },
            "/youtube/v3/search", "part=snippet&relatedToVideoId=v1&type=video&key=K&maxResults=25&pageToken=" },
        { "playlist items", [&](int& calls) { model->requestPlaylistVideos(playlist, "T", "20", [&](auto, auto, auto, auto) { ++calls; }); },
            "/youtube/v3/playlistItems", "part=snippet&playlistId=PL%201&key=K&maxResults=20&pageToken=T" },
        { "channel videos", [&](int& calls) { model->requestChannelVideos("UC1", "20", "", [&](auto, auto, auto) { ++calls; }); },
            "/youtube/v3/search", "channelId=UC1&part=snippet&order=date&maxResults=20&pageToken=&key=K" },
        { "trending", [&](int& calls) { model->requestTrendingVideos("10", "P", [&](auto, auto, auto) { ++calls; }); },
            "/youtube/v3/videos", "part=snippet&chart=mostPopular&maxResults=10&order=date&key=K&pageToken=P" },
        { "playlist search", [&](int& calls) { model->searchPlaylist("goals", [&](auto, auto) { ++calls; }); },
            "/youtube/v3/search", "part=snippet&type=playlist&maxResults=20&q=goals&key=K" },
        { "single video", [&](int& calls) { model->requestSingleVideo("v9", [&](auto) { ++calls; }); },
            "/youtube/v3/videos", "part=id%2Csnippet%2CcontentDetails%2Cstatistics&id=v9&key=K" },
        { "channel detail", [&](int& calls) { model->requestChannelDetail("UC1", [&](auto) { ++calls; }); },
            "/youtube/v3/channels", "part=snippet&id=UC1&maxResults=1&pageToken=&key=K" },
        { "details", [&](int& calls) { model->loadVideoDetail(listed, "a,b", [&](auto) { ++calls; }).detach(); },
            "/youtube/v3/videos", "id=a%2Cb&key=K&part=statistics,contentDetails" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        server->reply(row.path, ScriptedReply::text(R"({"items": []})"));
        auto before = server->requests().size();
        int calls = 0;
        row.send(calls);
        waitOnce(calls);
        auto requests = server->requests();
        ASSERT_EQ(requests.size(), before + 1);
        EXPECT_EQ(requests.back().path, row.path);
        EXPECT_EQ(requests.back().query, row.query);
        EXPECT_EQ(requests.back().header("referer"), YoutubeModel::referer);
    }

    CMSConfig::settings().youtubeAPI.key = "K&part=x";
    int calls = 0;
    model->requestSingleVideo("v&key=mine", [&](auto) { ++calls; });
    waitOnce(calls);
    EXPECT_EQ(server->requests().back().query, "part=id%2Csnippet%2CcontentDetails%2Cstatistics&id=v%26key%3Dmine&key=K%26part%3Dx");
}

TEST_F(DataAPIClientTest, ApiErrorsRotateKeysUpToTheBound)
{
    struct Row {
        int errors;
        size_t requests;
        bool found;
    };
    const Row rows[] = { { 0, 1, true }, { 1, 2, true }, { 5, 6, true }, { 6, 6, false }, { 9, 6, false } };
    for (const auto& row : rows) {
        SCOPED_TRACE("errors before a good reply: " + std::to_string(row.errors));
        setKeys(8);
        auto before = requestsTo("/youtube/v3/search").size();
        // n refusals, then a good reply that repeats.
        server->reply("/youtube/v3/search", ScriptedReply::text(apiError, 403));
        for (int i = 1; i < row.errors; ++i)
            server->enqueue("/youtube/v3/search", ScriptedReply::text(apiError, 403));
        if (row.errors == 0)
            server->reply("/youtube/v3/search", ScriptedReply::text(searchReply("good")));
        else
            server->enqueue("/youtube/v3/search", ScriptedReply::text(searchReply("good")));

        testing::internal::CaptureStdout();
        int calls = 0;
        std::vector<VideoItem> found;
        std::string next;
        model->requestSearchVideos("goal", "", "relevance", [&](std::vector<VideoItem> items, std::string, std::string token) {
            ++calls;
            found = std::move(items);
            next = std::move(token);
        }).detach();
        waitOnce(calls);
        auto printed = testing::internal::GetCapturedStdout();

        auto requests = requestsTo("/youtube/v3/search");
        ASSERT_EQ(requests.size() - before, row.requests);
        EXPECT_EQ(found.size(), row.found ? 1u : 0u);
        EXPECT_EQ(next, row.found ? "NEXT" : "");
        std::set<std::string> keys;
        for (size_t i = before; i < requests.size(); ++i) {
            auto query = requests[i].query;
            keys.insert(query.substr(query.find("key=")));
        }
        EXPECT_EQ(keys.size(), row.requests) << "a refused key is not drawn again";
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(printed.find("secretkey" + std::to_string(i)), std::string::npos) << printed;
        for (const auto& action : actions())
            EXPECT_EQ(action.find("secretkey"), std::string::npos);
    }
}

TEST_F(DataAPIClientTest, EachCallHasItsOwnBound)
{
    setKeys(20);
    server->reply("/youtube/v3/search", ScriptedReply::text(apiError, 403));
    int first = 0, second = 0;
    model->requestSearchVideos("a", "", "relevance", [&](auto, auto, auto) { ++first; }).detach();
    model->requestRelatedVideos("v", "", [&](auto, auto, auto) { ++second; });
    ASSERT_TRUE(runUntilDone([&] { return first && second; }));
    runFor(1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(requestsTo("/youtube/v3/search").size(), 12u) << "interleaved calls never retry without end";

    // A call after another one's success starts with a full allowance.
    setKeys(20);
    server->reply("/youtube/v3/videos", ScriptedReply::text(apiError, 403));
    for (int i = 1; i < 5; ++i)
        server->enqueue("/youtube/v3/videos", ScriptedReply::text(apiError, 403));
    server->enqueue("/youtube/v3/videos", ScriptedReply::text(R"({"items": [{"id": "t", "snippet": {"title": "T"}}]})"));
    std::vector<VideoItem> trending;
    int calls = 0;
    model->requestTrendingVideos("10", "", [&](std::vector<VideoItem> items, auto, auto) {
        ++calls;
        trending = std::move(items);
    });
    waitOnce(calls);
    EXPECT_EQ(trending.size(), 1u);
}

TEST_F(DataAPIClientTest, TransportFailuresCompleteOnceWithTheEmptyResult)
{
    std::vector<VideoItem> listed(1);
    listed[0].videoId = "a";
    listed[0].videoDuration = "kept";
    struct Row {
        const char* what;
        ScriptedReply reply;
    };
    auto truncated = ScriptedReply::text(R"({"items": [{"id": "a"}]})");
    truncated.truncated = true;
    const Row rows[] = {
        { "HTML", ScriptedReply::text("<html>busy</html>", 503) },
        { "not JSON", ScriptedReply::text("items") },
        { "cut off", truncated },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        server->reply("/youtube/v3/videos", row.reply);
        server->reply("/youtube/v3/playlistItems", row.reply);
        int calls = 0;
        std::vector<VideoItem> detailed;
        model->loadVideoDetail(listed, "a", [&](std::vector<VideoItem> items) {
            ++calls;
            detailed = std::move(items);
        }).detach();
        waitOnce(calls);
        EXPECT_EQ(detailed, listed);

        calls = 0;
        std::optional<VideoItem> single = VideoItem();
        model->requestSingleVideo("a", [&](std::optional<VideoItem> video) {
            ++calls;
            single = std::move(video);
        });
        waitOnce(calls);
        EXPECT_FALSE(single);

        calls = 0;
        ChannelItem channel;
        channel.channelId = "untouched";
        model->requestChannelInfo("a", [&](ChannelItem answer) {
            ++calls;
            channel = std::move(answer);
        });
        waitOnce(calls);
        EXPECT_EQ(channel, ChannelItem());

        calls = 0;
        PlaylistItem playlist;
        playlist.key = "PL";
        playlist.subnote = "403";
        std::optional<PlaylistItem> back;
        model->requestPlaylistVideos(playlist, "", "20", [&](auto videos, auto, auto, PlaylistItem item) {
            ++calls;
            EXPECT_TRUE(videos.empty());
            back = item;
        });
        waitOnce(calls);
        EXPECT_EQ(back, playlist);
    }
    EXPECT_EQ(requestsTo("/youtube/v3/videos").size(), 9u) << "no retry after a transport failure";
}

TEST_F(DataAPIClientTest, ChannelInfoAsksForTheChannelPicture)
{
    server->reply("/youtube/v3/videos",
        ScriptedReply::text(R"({"items": [{"snippet": {"channelId": "UC 7", "channelTitle": "Club TV"}}]})"));
    server->reply("/youtube/v3/channels",
        ScriptedReply::text(R"({"items": [{"snippet": {"thumbnails": {"default": {"url": "https://pic"}}}}]})"));
    int calls = 0;
    ChannelItem channel;
    model->requestChannelInfo("v1", [&](ChannelItem answer) {
        ++calls;
        channel = std::move(answer);
    });
    waitOnce(calls);
    EXPECT_EQ(channel.channelId, "UC 7");
    EXPECT_EQ(channel.channelName, "Club TV");
    EXPECT_EQ(channel.channelImage, "https://pic");
    EXPECT_EQ(channel.subscriberCount, "0");
    EXPECT_EQ(requestsTo("/youtube/v3/channels").back().query, "part=snippet&id=UC%207&maxResults=1&pageToken=&key=K");
}

TEST_F(DataAPIClientTest, PlaylistRoutingTable)
{
    struct Row {
        std::optional<std::string> subnote;
        bool playlistURL;
        int keys; // -1: no key list
        YoutubeModel::PlaylistSource expected;
    };
    using Source = YoutubeModel::PlaylistSource;
    const Row rows[] = {
        { "403", true, 1, Source::dataAPI },
        { "", false, 5, Source::pageJSON },
        { "detail", false, -1, Source::pageJSON },
        { std::nullopt, true, 5, Source::pageJSON },
        { std::nullopt, false, -1, Source::dataAPI },
        { std::nullopt, false, 3, Source::dataAPI },
        { std::nullopt, false, 2, Source::pageJSON },
        { std::nullopt, false, 0, Source::pageJSON },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "subnote " << row.subnote.value_or("<none>") << ", playlistURL "
                                        << row.playlistURL << ", keys " << row.keys);
        CMSConfig::settings().youtubeAPI.playlistURL
            = row.playlistURL ? std::optional<std::string>("https://pages/%@") : std::nullopt;
        if (row.keys < 0)
            CMSConfig::settings().youtubeAPIKeys.reset();
        else
            setKeys(row.keys);
        PlaylistItem playlist;
        playlist.subnote = row.subnote;
        EXPECT_EQ(YoutubeModel::playlistSource(playlist), row.expected);
    }
}

TEST_F(DataAPIClientTest, PageClientFailureMarksThePlaylistAndAsksTheDataAPI)
{
    server->reply("/youtube/v3/playlistItems",
        ScriptedReply::text(R"({"items": [{"snippet": {"title": "From API", "resourceId": {"videoId": "d1"}}}]})"));
    PlaylistItem playlist;
    playlist.key = "PLx";
    playlist.subnote = "";
    pageClient->answer = std::nullopt;
    int calls = 0;
    std::vector<VideoItem> videos;
    PlaylistItem back;
    model->requestPlaylistVideos(playlist, "", "20", [&](std::vector<VideoItem> items, auto, auto, PlaylistItem item) {
        ++calls;
        videos = std::move(items);
        back = std::move(item);
    });
    waitOnce(calls);
    EXPECT_EQ(pageClient->playlists, std::vector<std::string> { "PLx" });
    EXPECT_EQ(back.subnote, "403");
    ASSERT_EQ(videos.size(), 1u);
    EXPECT_EQ(videos[0].videoId, "d1");
    EXPECT_EQ(actions(), std::vector<std::string> { "load-myt-failPLx" });

    // A "detail" playlist read by the page client gets the ids text.
    std::vector<VideoItem> pageVideos(2);
    pageVideos[0].videoId = "p1";
    pageVideos[1].videoId = "p2";
    pageClient->answer = pageVideos;
    playlist.subnote = "detail";
    calls = 0;
    std::string ids, next;
    model->requestPlaylistVideos(playlist, "", "20", [&](auto, std::string videoIds, std::string token, auto) {
        ++calls;
        ids = std::move(videoIds);
        next = std::move(token);
    });
    waitOnce(calls);
    EXPECT_EQ(ids, "p1,p2");
    EXPECT_EQ(next, "C2");
    EXPECT_EQ(requestsTo("/youtube/v3/playlistItems").size(), 1u);
}

TEST_F(DataAPIClientTest, SuggestionsAreParsedFromTheirReply)
{
    EXPECT_TRUE(std::string(YoutubeModel::defaultSuggestionURL).starts_with("https://"));
    server->reply("/complete/search", ScriptedReply::text("[\"caf\xe9\", [\"caf\xe9 au lait\", \"cafe racer\"]]"));
    int calls = 0;
    std::vector<std::string> suggestions;
    model->searchSuggestionKeyword("caf\xc3\xa9 &x", [&](std::vector<std::string> texts) {
        ++calls;
        suggestions = std::move(texts);
    });
    waitOnce(calls);
    EXPECT_EQ(suggestions, (std::vector<std::string> { "caf\xc3\xa9 au lait", "cafe racer" }));
    auto request = server->requests().back();
    EXPECT_EQ(request.query, "hl=en&ds=yt&q=caf%C3%A9%20%26x&output=firefox");
    EXPECT_FALSE(request.header("referer"));

    server->reply("/complete/search", ScriptedReply::text(R"({"not": "a list"})"));
    calls = 0;
    model->searchSuggestionKeyword("x", [&](std::vector<std::string> texts) {
        ++calls;
        suggestions = std::move(texts);
    });
    waitOnce(calls);
    EXPECT_TRUE(suggestions.empty());
}

} // namespace

namespace {

// A cancelled call ends with its attempt in flight: a refusal that would
// have sent the next attempt, or a reply, reaches nobody.
TEST_F(DataAPIClientTest, ACancelledCallNeverCompletesNorRetries)
{
    setKeys(5);
    ScriptedReply refused = ScriptedReply::text(apiError, 403);
    refused.stallAfter = 5;
    server->reply("/youtube/v3/search", refused);
    int calls = 0;
    auto search = model->requestSearchVideos("a", "", "relevance", [&](auto, auto, auto) { ++calls; });
    ASSERT_TRUE(runUntilDone([&] { return requestsTo("/youtube/v3/search").size() == 1; }));
    search.cancel();
    server->releaseStalls();
    // Two round trips one after the other: the first comes back after the
    // released refusal, the second is sent after any retry it would start.
    server->reply("/marker", ScriptedReply::text("{}"));
    for (int trip = 0; trip < 2; ++trip) {
        bool back = false;
        auto marker = kit::HttpClient::shared().get(server->url("/marker"), [&](kit::HttpResult) { back = true; });
        ASSERT_TRUE(runUntilDone([&] { return back; }));
    }
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(requestsTo("/youtube/v3/search").size(), 1u);
}

} // namespace

namespace {

// The run loop drops replies still queued when a screen's test ends. A call
// whose reply is dropped that way must free itself and its completion: a
// detached call is then owned by nothing but its attempt in flight, and a
// held call by its token.
TEST_F(DataAPIClientTest, ACallWhoseReplyIsDroppedFreesItsCompletion)
{
    struct Row {
        const char* what;
        bool keepToken;
    };
    for (const Row& row : { Row { "detached", false }, Row { "held", true } }) {
        SCOPED_TRACE(row.what);
        server->reply("/youtube/v3/search", ScriptedReply::text(searchReply("v1")));
        auto captured = std::make_shared<int>(0);
        std::weak_ptr<int> watch = captured;
        int calls = 0;
        auto token = model->requestSearchVideos("a", "", "relevance",
            [&calls, captured = std::move(captured)](auto, auto, auto) { ++calls; });
        if (!row.keepToken)
            token.detach();
        ASSERT_TRUE(kit::mainRunLoop().waitForQueuedBlock(kit::testing::hangGuardSeconds));
        kit::mainRunLoop().reset();
        token = {};
        EXPECT_TRUE(watch.expired());
        EXPECT_EQ(calls, 0);
    }
}

} // namespace
