// The page-JSON client against a loopback server: the page walks, their
// failure shapes and the headers every request carries.
#include "Core/CMSConfig.h"
#include "Video/YoutubeAPIModel.h"
#include "kit/testing/TestEnvironment.h"
#include "kit/testing/net/LoopbackServer.h"

#include <gtest/gtest.h>

namespace {

using kit::Json;
using kit::testing::LoopbackServer;
using kit::testing::ScriptedReply;

Json renderer(const std::string& key, const std::string& id, const std::string& title, bool withLength = true)
{
    Json value = { { "videoId", id }, { "title", { { "runs", { { { "text", title } } } } } },
        { "thumbnail", { { "thumbnails", { { { "url", "https://img/" + id } } } } } },
        { "viewCountText", { { "runs", { { { "text", "12K views" } } } } } },
        { "publishedTimeText", { { "runs", { { { "text", "2 days ago" } } } } } } };
    if (withLength)
        value["lengthText"] = { { "runs", { { { "text", "3:33" } } } } };
    return { { key, value } };
}

// Wraps a token the way a page carries it, as an array with one "nextContinuationData" object. The
// page builders below add it only when they are given a token.
Json continuations(const std::string& token)
{
    return Json::array({ { { "nextContinuationData", { { "continuation", token } } } } });
}

// Nests the entries where a first search page keeps them. An unrelated "promo" element stands
// before the item section, so a reader that simply took the first element of the section list
// would find no videos. The continuation sits inside the item section, beside its contents.
Json searchPage(Json items, std::optional<std::string> next)
{
    Json section = { { "contents", items } };
    if (next)
        section["continuations"] = continuations(*next);
    return { { "response",
        { { "contents",
            { { "sectionListRenderer",
                { { "contents", Json::array({ { { "promo", 1 } }, { { "itemSectionRenderer", section } } }) } } } } } } } };
}

// Builds the deeper nesting of a first playlist page from the inside out: the video list, the item
// section around it, the section list, then the tab. Entries and continuation belong to the
// innermost "playlistVideoListRenderer", so a token placed on an outer level would not match this
// shape.
Json playlistPage(Json items, std::optional<std::string> next)
{
    Json list = { { "contents", items } };
    if (next)
        list["continuations"] = continuations(*next);
    Json section = { { "itemSectionRenderer", { { "contents", Json::array({ { { "playlistVideoListRenderer", list } } }) } } } };
    Json tab = { { "tabRenderer", { { "content", { { "sectionListRenderer", { { "contents", Json::array({ section }) } } } } } } } };
    return { { "response", { { "contents", { { "singleColumnBrowseResultsRenderer", { { "tabs", Json::array({ tab }) } } } } } } } };
}

// Later pages are flat, with entries and token directly under one named container. The container
// differs by request: "itemSectionContinuation" for a search, "playlistVideoListContinuation" for
// a playlist.
Json continuationPage(const std::string& container, Json items, std::optional<std::string> next)
{
    Json value = { { "contents", items } };
    if (next)
        value["continuations"] = continuations(*next);
    return { { "response", { { "continuationContents", { { container, value } } } } } };
}

// Holds what one list request handed back. The optionals keep two outcomes apart: a last page
// gives videos and an empty continuation, while a failure leaves both without a value. Use a new
// one for each request, because wait() expects exactly one call.
struct ListAnswer {
    int calls = 0;
    std::optional<std::vector<VideoItem>> videos;
    std::optional<std::string> continuation;
};

// Reduces an answer to its ids for comparison. A failed answer gives an empty list, and a video
// without an id shows as an empty string.
std::vector<std::string> ids(const std::optional<std::vector<VideoItem>>& videos)
{
    std::vector<std::string> result;
    // value_or returns a copy here, and the range-for keeps that copy alive for the whole loop.
    for (const auto& video : videos.value_or(std::vector<VideoItem>()))
        result.push_back(video.videoId.value_or(""));
    return result;
}

class PageClientTest : public kit::testing::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        server = std::make_unique<LoopbackServer>();
        // The server has to exist first, since the client is built on its address.
        client = std::make_unique<YoutubeAPIModel>(kit::HttpClient::shared(), server->url("/"));
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the client goes while the server it talks to is still there.
        client.reset();
        server.reset();
        AppTest::TearDown();
    }
    // Makes a completion that stores its arguments in the given answer. It holds the answer by
    // reference, so the answer must outlive the request; the tests ensure this by calling wait()
    // before it leaves scope.
    YoutubeAPIModel::ListCompletion record(ListAnswer& answer)
    {
        return [&answer](std::optional<std::vector<VideoItem>> videos, std::optional<std::string> continuation) {
            ++answer.calls;
            answer.videos = std::move(videos);
            answer.continuation = std::move(continuation);
        };
    }
    // Runs until the first completion, then a little longer, so that a second completion would be
    // counted and fail the check. An ASSERT in a helper leaves only the helper, so after a timeout
    // the test itself goes on to its next line.
    void wait(const ListAnswer& answer)
    {
        ASSERT_TRUE(runUntilDone([&] { return answer.calls > 0; }));
        runFor(1);
        EXPECT_EQ(answer.calls, 1);
    }
    kit::testing::RecordedRequest lastRequest() const
    {
        auto requests = server->requests();
        // With no request recorded, back() would be undefined, so an empty record is returned and
        // the comparisons in the test fail in the normal way.
        return requests.empty() ? kit::testing::RecordedRequest() : requests.back();
    }

    std::unique_ptr<LoopbackServer> server;
    std::unique_ptr<YoutubeAPIModel> client;
};

TEST_F(PageClientTest, FirstSearchPageWithItsHeaders)
{
    // Four entries go in and two come out: "gone" is dropped for its "[Private video]" title and
    // the ad for its kind. "v2" has no length and must come back as live.
    server->reply("/results",
        ScriptedReply::text(searchPage(Json::array({ renderer("compactVideoRenderer", "v1", "Goal"),
                                           renderer("compactVideoRenderer", "gone", "[Private video]"),
                                           renderer("compactVideoRenderer", "v2", "Live now", false),
                                           { { "adRenderer", Json::object() } } }),
            "CT1")
                                .dump()));
    ListAnswer answer;
    // The text holds a parameter separator, an equals sign and two format markers. Each must
    // arrive as plain text: "&b=c" becomes "%26b%3Dc" and "%@" becomes "%25%40", so it is neither
    // split into parameters nor filled in as a placeholder.
    client->searchVideos("a &b=c %@ %s", "", record(answer)).detach();
    wait(answer);
    EXPECT_EQ(ids(answer.videos), (std::vector<std::string> { "v1", "v2" }));
    // An empty optional never equals a plain value, so this also proves that a token was handed
    // over.
    EXPECT_EQ(answer.continuation, "CT1");
    const auto& first = answer.videos->front();
    EXPECT_EQ(first.videoTitle, "Goal");
    EXPECT_EQ(first.videoThumbnail, "https://img/v1");
    EXPECT_EQ(first.videoDuration, "3:33");
    EXPECT_EQ(first.videoViewCount, "12K views");
    EXPECT_EQ(first.videoDescription, "2 days ago");
    EXPECT_FALSE(first.isLive);
    EXPECT_TRUE(answer.videos->back().isLive) << "no length text marks a live video";

    auto request = lastRequest();
    EXPECT_EQ(request.query, "search_query=a%20%26b%3Dc%20%25%40%20%25s&pbj=1") << "no outside text adds a parameter";
    EXPECT_EQ(request.header("x-youtube-client-name"), "2");
    EXPECT_EQ(request.header("x-youtube-client-version"), "2.20200204.04.00");
    EXPECT_EQ(request.header("accept-language"), "en-us");
    EXPECT_EQ(request.header("user-agent"), client->userAgent);
}

TEST_F(PageClientTest, SettingsTemplatesAndHeadersAreUsedAsGiven)
{
    // The client was already built in SetUp, so these changes reach the request only because the
    // settings are read when a search is made.
    auto& settings = CMSConfig::settings().youtubeAPI;
    // The two placeholders are filled in order, first the search text and then the continuation.
    // With "goal" and no continuation the query becomes "q=goal&c=&pbj=1".
    settings.searchURL = server->url("/find?q=%@&c=%@&pbj=1");
    settings.clientName = "";
    settings.clientVersion = "9.9";
    server->reply("/find", ScriptedReply::text(searchPage(Json::array({ renderer("compactVideoRenderer", "v", "T") }),
                                                  std::nullopt)
                                                  .dump()));
    ListAnswer answer;
    client->searchVideos("goal", "", record(answer)).detach();
    wait(answer);
    EXPECT_EQ(ids(answer.videos), std::vector<std::string> { "v" });
    EXPECT_EQ(answer.continuation, "") << "a page without continuations is the last one";
    auto request = lastRequest();
    EXPECT_EQ(request.query, "q=goal&c=&pbj=1");
    // An empty setting is sent empty (the loopback server does not record an
    // empty header): it never falls back to "2".
    EXPECT_EQ(request.header("x-youtube-client-name").value_or(""), "");
    EXPECT_EQ(request.header("x-youtube-client-version"), "9.9");
}

TEST_F(PageClientTest, ContinuationPagesForSearchAndPlaylist)
{
    // A search with a token is answered in the continuation shape, and the client has to find the
    // entries there instead of in the section list.
    server->reply("/results", ScriptedReply::text(continuationPage("itemSectionContinuation",
        Json::array({ renderer("compactVideoRenderer", "s2", "Next") }), "CT2")
                                                      .dump()));
    server->reply("/playlist", ScriptedReply::text(continuationPage("playlistVideoListContinuation",
        Json::array({ renderer("playlistVideoRenderer", "p9", "Last") }), std::nullopt)
                                                       .dump()));
    ListAnswer search;
    // A token replaces the search text in the query: "ignored" does not appear, and "abc=/+" is
    // sent as "ctoken=abc%3D%2F%2B".
    client->searchVideos("ignored", "abc=/+", record(search)).detach();
    wait(search);
    EXPECT_EQ(ids(search.videos), std::vector<std::string> { "s2" });
    EXPECT_EQ(search.continuation, "CT2");
    EXPECT_EQ(lastRequest().query, "ctoken=abc%3D%2F%2B&pbj=1");

    ListAnswer playlist;
    // The same rule holds for playlists: with a token, the playlist id "PLx" is left out of the
    // query.
    client->fetchPlaylistVideos("PLx", "tok", record(playlist));
    wait(playlist);
    EXPECT_EQ(ids(playlist.videos), std::vector<std::string> { "p9" });
    EXPECT_EQ(playlist.continuation, "");
    EXPECT_EQ(lastRequest().query, "ctoken=tok&pbj=1");
}

TEST_F(PageClientTest, FirstPlaylistPage)
{
    // This template takes the playlist id first and the continuation second. The id is escaped
    // like search text, so "PL 1&x" arrives as "PL%201%26x".
    CMSConfig::settings().youtubeAPI.playlistURL = server->url("/list?l=%@&c=%@&pbj=1");
    server->reply("/list", ScriptedReply::text(playlistPage(Json::array({
                                                                renderer("playlistVideoRenderer", "p1", "One"),
                                                                renderer("playlistVideoRenderer", "x", "[Deleted video]"),
                                                                renderer("playlistVideoRenderer", "p2", "Two"),
                                                            }),
        "PCT")
                                                   .dump()));
    ListAnswer answer;
    client->fetchPlaylistVideos("PL 1&x", "", record(answer));
    wait(answer);
    EXPECT_EQ(ids(answer.videos), (std::vector<std::string> { "p1", "p2" }));
    EXPECT_EQ(answer.continuation, "PCT");
    EXPECT_EQ(lastRequest().query, "l=PL%201%26x&c=&pbj=1");
}

TEST_F(PageClientTest, FailureShapesGiveNothingOnce)
{
    // A complete, valid page with a token, marked as cut off. Only the broken transfer can make it
    // fail.
    auto truncated = ScriptedReply::text(searchPage(Json::array({ renderer("compactVideoRenderer", "v", "T") }), "C").dump());
    truncated.truncated = true;
    struct Row {
        const char* what;
        ScriptedReply reply;
    };
    // Where possible a row carries a page that would otherwise be read, so that one fault alone
    // decides. The 500 reply, for instance, has a good body, and the page of private entries has a
    // token that must not be handed on.
    const Row rows[] = {
        { "server error", ScriptedReply::text(searchPage(Json::array({ renderer("compactVideoRenderer", "v", "T") }), "C").dump(), 500) },
        { "HTML", ScriptedReply::text("<html><body>consent</body></html>") },
        { "a cut-off body", truncated },
        { "JSON without the path", ScriptedReply::text(R"({"response": {"contents": {}}})") },
        { "an array at the top", ScriptedReply::text("[]") },
        { "no item section", ScriptedReply::text(R"({"response": {"contents": {"sectionListRenderer": {"contents": [{"x": 1}]}}}})") },
        { "only private entries, with a continuation",
            ScriptedReply::text(searchPage(Json::array({ renderer("compactVideoRenderer", "p", "[Private video]") }), "C").dump()) },
        { "renderers of another kind",
            ScriptedReply::text(searchPage(Json::array({ renderer("playlistVideoRenderer", "p", "T") }), "C").dump()) },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Sets the row's reply on the same path before the search is made, so each round meets its
        // own failure.
        server->reply("/results", row.reply);
        ListAnswer answer;
        client->searchVideos("goal", "", record(answer)).detach();
        wait(answer);
        // A failure gives no list at all, not an empty one, and no continuation either. An empty
        // continuation would mean the last page of a good answer.
        EXPECT_FALSE(answer.videos);
        EXPECT_FALSE(answer.continuation);
    }
    // No request can be made from this setting, yet the completion must still come, and only once,
    // or a caller would wait forever.
    CMSConfig::settings().youtubeAPI.searchURL = "not a url %@";
    ListAnswer invalid;
    client->searchVideos("goal", "", record(invalid)).detach();
    wait(invalid);
    EXPECT_FALSE(invalid.videos);
}

TEST_F(PageClientTest, WatchReplies)
{
    // Here the view count is bare digits, unlike the ready-made text of the list pages. There is
    // no length, so the live flag decides whether the video is live.
    Json details = { { "videoId", "w1" }, { "title", "Watch" }, { "viewCount", "1234567" },
        { "thumbnail", { { "thumbnails", { { { "url", "https://img/w1" } } } } } }, { "isLiveContent", true } };
    struct Row {
        const char* what;
        std::string body;
        std::optional<std::string> id;
    };
    // The reply is an array and the details may sit in any element; the first row puts them in the
    // second. The same details in a bare object give nothing, which shows that the array itself is
    // required.
    const Row rows[] = {
        { "details in a later element", Json::array({ { { "page", "watch" } }, { { "playerResponse", { { "videoDetails", details } } } } }).dump(), "w1" },
        { "an object, not an array", Json { { "playerResponse", { { "videoDetails", details } } } }.dump(), std::nullopt },
        { "no details", Json::array({ { { "playerResponse", Json::object() } } }).dump(), std::nullopt },
        { "private", Json::array({ { { "playerResponse", { { "videoDetails", { { "title", "[Private video]" } } } } } } }).dump(), std::nullopt },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        server->reply("/watch", ScriptedReply::text(row.body));
        int calls = 0;
        std::optional<VideoItem> video;
        client->fetchVideoDetail("w1", [&](std::optional<VideoItem> answer) {
            ++calls;
            video = std::move(answer);
        });
        ASSERT_TRUE(runUntilDone([&] { return calls > 0; }));
        runFor(1);
        EXPECT_EQ(calls, 1);
        // Turns a missing video into an empty id, so one comparison serves the rows that expect a
        // video and those that expect none.
        EXPECT_EQ(video ? video->videoId : std::nullopt, row.id);
        if (video) {
            EXPECT_EQ(video->videoViewCount, "1,234,567 views");
            EXPECT_TRUE(video->isLive) << "no length: the live flag is read";
            EXPECT_EQ(video->videoThumbnail, "https://img/w1");
        }
    }
    // Without a template of its own the client puts "pbj" before the id. The template set next has
    // the opposite order, so the two queries show which one was used.
    EXPECT_EQ(lastRequest().query, "pbj=1&v=w1");

    CMSConfig::settings().youtubeAPI.videoURL = server->url("/watch?v=%@&pbj=1");
    server->reply("/watch", ScriptedReply::text(rows[0].body));
    bool done = false;
    client->fetchVideoDetail("a&b", [&](std::optional<VideoItem>) { done = true; });
    ASSERT_TRUE(runUntilDone([&] { return done; }));
    EXPECT_EQ(lastRequest().query, "v=a%26b&pbj=1");

    // The rows above already hold their bodies as text, so changing the details affects only the
    // reply built from here on. The live flag stays true, which sets it against the new length.
    details["lengthSeconds"] = "213";
    server->reply("/watch", ScriptedReply::text(Json::array({ { { "playerResponse", { { "videoDetails", details } } } } }).dump()));
    std::optional<VideoItem> timed;
    client->fetchVideoDetail("w1", [&](std::optional<VideoItem> answer) { timed = std::move(answer); });
    // Waits for a video, not just for a call, so a completion with nothing ends as a timeout here
    // and the reads below are not reached.
    ASSERT_TRUE(runUntilDone([&] { return timed.has_value(); }));
    // The seconds are passed on as they came; this reader does not turn them into minutes.
    EXPECT_EQ(timed->videoDuration, "213");
    EXPECT_FALSE(timed->isLive) << "a length wins over the live flag";
}

} // namespace
