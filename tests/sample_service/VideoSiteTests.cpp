// The video service stand-in read by the app's own clients: the data API
// client, the page-JSON client and the stream resolver, over loopback.
#include "SampleFixture.h"

#include "Video/YoutubeAPIModel.h"
#include "Video/YoutubeModel.h"
#include "Video/YoutubeUtils.h"
#include "kit/media/Asset.h"
#include "kit/media/ImageGenerator.h"
#include "kit/net/HttpClient.h"

namespace {

// These tests send the real clients' requests to the sample service and compare what they parse
// with the sample's known contents. Each request replies through a callback that stores into a
// std::optional, and runUntilDone waits until that optional holds a value before anything is
// checked. The helpers build the data API client, collect one page of a listing and compare
// thumbnail addresses.
class VideoSiteTest : public SampleFixture {
protected:
    // Both the API base and the suggestion address point at the service. The nested page-JSON
    // client gets the same base with a slash added, while the first argument goes without one.
    YoutubeModel dataClient()
    {
        return YoutubeModel(kit::HttpClient::shared(), service->baseURL(), service->url("/complete/search"),
            std::make_shared<YoutubeAPIModel>(kit::HttpClient::shared(), service->baseURL() + "/"));
    }

    // What one listing callback delivers. The ids string is what loadVideoDetail takes along with
    // the videos, and token is passed to the next request to get the following page.
    struct Page {
        std::vector<VideoItem> videos;
        std::string ids;
        std::string token;
    };

    // Runs one page request of the data API client.
    template <class Start>
    Page page(Start start)
    {
        // The optional tells "no reply yet" apart from a reply that lists no videos.
        std::optional<Page> result;
        start([&](std::vector<VideoItem> videos, std::string ids, std::string token) {
            result = Page { std::move(videos), std::move(ids), std::move(token) };
        });
        // An ASSERT macro returns void, so a helper with a return value has to use EXPECT. After a
        // failed wait the caller gets an empty Page.
        EXPECT_TRUE(runUntilDone([&] { return result.has_value(); }));
        return result.value_or(Page {});
    }

    void expectServiceThumbnails(const std::vector<VideoItem>& videos)
    {
        // For the id "kmSample001" the address must be the service's
        // /images/video/kmSample001.png. An empty list passes without a comparison, so callers
        // check the size as well.
        for (const auto& video : videos)
            EXPECT_EQ(video.videoThumbnail, service->url("/images/video/" + video.videoId.value_or("") + ".png"));
    }
};

TEST_F(VideoSiteTest, DataAPIRepliesReadAsTheClientReadsThem)
{
    auto client = dataClient();

    // The search call returns a task, and detach lets it run without being awaited; the result
    // comes only through done. The trending, related and channel calls below need no detach.
    auto search = page([&](auto done) { client.requestSearchVideos("penalty saves", "", "relevance", done).detach(); });
    // Fatal on purpose, because front() on an empty vector is undefined.
    ASSERT_GE(search.videos.size(), 1u);
    EXPECT_NE(search.videos.front().videoTitle.value_or("").find("Penalty saves"), std::string::npos);
    expectServiceThumbnails(search.videos);

    std::optional<std::vector<VideoItem>> detailed;
    // Details are a second request, fed with the videos and ids of the search. Duration and view
    // count are checked on this reply and not on the search reply.
    client.loadVideoDetail(search.videos, search.ids, [&](std::vector<VideoItem> videos) { detailed = std::move(videos); }).detach();
    ASSERT_TRUE(runUntilDone([&] { return detailed.has_value(); }));
    for (const auto& video : *detailed) {
        // Duration text depends on the route: "00:04" here, "0:03" from a playlist page and a
        // plain "3" from the page-JSON detail. Don't compare them across clients.
        EXPECT_EQ(video.videoDuration, "00:04");
        EXPECT_NE(video.videoViewCount.find(" views"), std::string::npos);
    }

    // Trending, a second page by its token, related videos and a channel's videos.
    auto trending = page([&](auto done) { client.requestTrendingVideos("10", "", done); });
    ASSERT_EQ(trending.videos.size(), 10u);
    ASSERT_FALSE(trending.token.empty());
    // Only the token differs from the first trending request, so a different first id shows that
    // the token moved the listing on.
    auto next = page([&](auto done) { client.requestTrendingVideos("10", trending.token, done); });
    ASSERT_EQ(next.videos.size(), 10u);
    EXPECT_NE(next.videos.front().videoId, trending.videos.front().videoId);
    auto related = page([&](auto done) { client.requestRelatedVideos("kmSample001", "", done); });
    ASSERT_FALSE(related.videos.empty());
    // The ids arrive as one string, so a substring search is enough to show that the video asked
    // about isn't listed as related to itself.
    EXPECT_EQ(related.ids.find("kmSample001"), std::string::npos);
    auto channel = page([&](auto done) { client.requestChannelVideos("UCkickmoraAcademy000003", "20", "", done); });
    EXPECT_EQ(channel.videos.size(), 6u);

    // A playlist through the data API (subnote "403").
    PlaylistItem goals;
    goals.key = "PLkickmoraGoalsOfTheWeek";
    goals.subnote = "403";
    std::optional<std::vector<VideoItem>> playlist;
    // This callback has a fourth parameter, the playlist, so the page helper doesn't fit and the
    // result gets its own optional.
    client.requestPlaylistVideos(goals, "", "20",
        [&](std::vector<VideoItem> videos, std::string, std::string, PlaylistItem) { playlist = std::move(videos); });
    ASSERT_TRUE(runUntilDone([&] { return playlist.has_value(); }));
    EXPECT_EQ(playlist->size(), 5u);

    // Two levels of optional: the outer one says that the reply came, the inner one whether it
    // carried a list. Waiting on the outer level lets an empty reply fail at the next assertion
    // and not as a timeout.
    std::optional<std::optional<std::vector<PlaylistItem>>> playlists;
    client.searchPlaylist("goals", [&](auto found, auto) { playlists = std::move(found); });
    ASSERT_TRUE(runUntilDone([&] { return playlists.has_value(); }));
    ASSERT_TRUE(*playlists);
    EXPECT_GE((*playlists)->size(), 6u);

    std::optional<std::optional<VideoItem>> single;
    client.requestSingleVideo("kmLiveStudi", [&](std::optional<VideoItem> video) { single = std::move(video); });
    ASSERT_TRUE(runUntilDone([&] { return single.has_value(); }));
    ASSERT_TRUE(*single);
    EXPECT_TRUE((*single)->isLive);

    std::optional<ChannelItem> info;
    // The argument has the form of a video id, yet the reply describes a channel, with its name
    // and its image.
    client.requestChannelInfo("kmSample023", [&](ChannelItem item) { info = std::move(item); });
    ASSERT_TRUE(runUntilDone([&] { return info.has_value(); }));
    EXPECT_EQ(info->channelName, "Football Classics");
    EXPECT_EQ(info->channelImage, service->url("/images/channel/UCkickmoraClassics00002.png"));

    std::optional<std::vector<std::string>> suggestions;
    client.searchSuggestionKeyword("derby", [&](std::vector<std::string> texts) { suggestions = std::move(texts); });
    ASSERT_TRUE(runUntilDone([&] { return suggestions.has_value(); }));
    EXPECT_EQ(*suggestions, std::vector<std::string> { "derby day" });
}

TEST_F(VideoSiteTest, PageJSONRepliesFollowTheRunBundleSettings)
{
    useRunBundle();
    YoutubeAPIModel client(kit::HttpClient::shared(), service->baseURL() + "/");
    using Reply = std::pair<std::optional<std::vector<VideoItem>>, std::optional<std::string>>;
    // Adapts the two-value callbacks of the page-JSON client, as the page helper does for three
    // values. Both parts of the pair stay optional, so a missing list can be told from an empty
    // one.
    auto run = [&](auto start) {
        std::optional<Reply> reply;
        start([&](auto videos, auto continuation) { reply = Reply { std::move(videos), std::move(continuation) }; });
        EXPECT_TRUE(runUntilDone([&] { return reply.has_value(); }));
        return reply.value_or(Reply {});
    };

    // A keyword nothing matches lists the whole catalogue, over two pages.
    auto first = run([&](auto done) { client.searchVideos("zzz", "", done).detach(); });
    ASSERT_TRUE(first.first);
    EXPECT_EQ(first.first->size(), 20u);
    expectServiceThumbnails(*first.first);
    // value_or folds a missing continuation and an empty one together, since neither could fetch a
    // second page.
    ASSERT_FALSE(first.second.value_or("").empty());
    auto second = run([&](auto done) { client.searchVideos("zzz", *first.second, done).detach(); });
    ASSERT_TRUE(second.first);
    // Together with the 20 videos of the first page this makes a catalogue of 31.
    EXPECT_EQ(second.first->size(), 11u);
    // The last page must give a continuation that is present but empty; a missing value would not
    // compare equal to "".
    EXPECT_EQ(second.second, "");

    auto playlist = run([&](auto done) { client.fetchPlaylistVideos("PLkickmoraDerbyDay", "", done); });
    ASSERT_TRUE(playlist.first);
    EXPECT_EQ(playlist.first->size(), 5u);
    EXPECT_EQ(playlist.first->front().videoDuration, "0:03");
    auto unknown = run([&](auto done) { client.fetchPlaylistVideos("PLnothing", "", done); });
    // An unknown playlist yields no list at all, which differs from a playlist with zero videos.
    EXPECT_FALSE(unknown.first);

    std::optional<std::optional<VideoItem>> detail;
    client.fetchVideoDetail("kmSample017", [&](std::optional<VideoItem> video) { detail = std::move(video); });
    ASSERT_TRUE(runUntilDone([&] { return detail.has_value(); }));
    ASSERT_TRUE(*detail);
    EXPECT_EQ((*detail)->videoTitle, "Academy stars of tomorrow");
    EXPECT_EQ((*detail)->videoDuration, "3");
}

TEST_F(VideoSiteTest, WatchPageResolvesToAClipThatShowsItsColour)
{
    useRunBundle();
    std::optional<std::string> chosen;
    std::optional<kit::VideoStreams> live;
    auto resolver = YoutubeUtils::streamResolver();
    resolver
        .resolve("kmSample009",
            [&](std::optional<kit::VideoStreams> streams, std::optional<kit::MediaError> error) {
                // The resolver reports streams and error together, and chooseStreamURL turns the
                // pair into one address.
                YoutubeUtils::chooseStreamURL(streams, error, [&](std::string url) { chosen = url; });
            })
        .detach();
    resolver.resolve("kmLiveStudi", [&](auto streams, auto) { live = std::move(streams); }).detach();
    // Both lookups run side by side under one wait. If live resolves to no streams, the optional
    // stays empty and the wait fails.
    ASSERT_TRUE(runUntilDone([&] { return chosen && live; }));
    EXPECT_EQ(*chosen, service->url("/media/clips/derby.mp4"));
    EXPECT_TRUE(live->isLive);
    EXPECT_TRUE(live->liveStreamURL());

    // The clip plays its few seconds, in the derby's red.
    auto asset = kit::Asset::make(*chosen);
    EXPECT_NEAR(asset->duration().seconds(), 3.0, 0.1);
    // One second in lies well inside a clip of about three seconds.
    auto frame = kit::ImageGenerator(asset).copyImage(kit::MediaTime::fromSeconds(1, 600));
    ASSERT_TRUE(frame);
    auto corner = frame->pixel(4, 4);
    // The pixel is packed with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. 0x8E is
    // 142, so red may lie between 134 and 150, which leaves room for small shifts from video
    // coding.
    EXPECT_NEAR((corner >> 16) & 0xFF, 0x8E, 8);
    EXPECT_NEAR((corner >> 8) & 0xFF, 0x1B, 8);
    EXPECT_NEAR(corner & 0xFF, 0x1B, 8);
}

} // namespace


// Loads the same clip by three routes and expects the same grouped text from each. The fixture
// lives in the unnamed namespace above, which is still visible within this source file.
TEST_F(VideoSiteTest, ViewCountsReadInDecimalNumberStyleWhicheverWayTheyCome)
{
    // The sample's most watched clip, kmSample001, has 1359453 views.
    useRunBundle();
    YoutubeAPIModel pages(kit::HttpClient::shared(), service->baseURL() + "/");
    auto data = dataClient();
    // The fallback text makes a failure show whether the clip was absent from the list or its
    // count was formatted differently.
    auto countOf = [](const std::vector<VideoItem>& videos) {
        for (const auto& video : videos)
            if (video.videoId == "kmSample001")
                return video.videoViewCount;
        return std::string("(not listed)");
    };
    // Gives every route one shape, a load function that ends in a plain list, although the client
    // callbacks differ.
    struct Route {
        const char* name;
        std::function<void(std::function<void(std::vector<VideoItem>)>)> load;
    };
    // The page routes turn a missing list into an empty one, so a refused request ends as "(not
    // listed)" and not as a timeout. Each inner callback copies done, because the outer lambda has
    // returned by the time the reply arrives.
    const Route routes[] = {
        { "page search", [&](auto done) { pages.searchVideos("Rovers", "", [done](auto videos, auto) { done(videos.value_or(std::vector<VideoItem> {})); }).detach(); } },
        { "page playlist", [&](auto done) { pages.fetchPlaylistVideos("PLkickmoraGoalsOfTheWeek", "", [done](auto videos, auto) { done(videos.value_or(std::vector<VideoItem> {})); }); } },
        { "data search and details", [&](auto done) {
             // Two requests in a row: the search reply passes its videos and ids to
             // loadVideoDetail, and only the detail reply calls done.
             data.requestSearchVideos("Rovers", "", "relevance", [&data, done](std::vector<VideoItem> videos, std::string ids, std::string) {
                 data.loadVideoDetail(std::move(videos), ids, done).detach();
             }).detach();
         } },
    };
    for (const auto& route : routes) {
        SCOPED_TRACE(route.name);
        std::optional<std::vector<VideoItem>> videos;
        route.load([&](std::vector<VideoItem> found) { videos = std::move(found); });
        ASSERT_TRUE(runUntilDone([&] { return videos.has_value(); }));
        EXPECT_EQ(countOf(*videos), "1,359,453 views");
    }
}
