// The data API's replies read into records, one fixture per reply kind.
#include "Video/YoutubeReplies.h"
#include "kit/testing/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using kit::Json;
namespace Replies = YoutubeReplies;

std::vector<std::string> videoIds(const std::vector<VideoItem>& videos)
{
    std::vector<std::string> ids;
    for (const auto& video : videos)
        ids.push_back(video.videoId.value_or("<none>"));
    return ids;
}

class ReplyReaderTest : public kit::testing::AppTest { };

TEST_F(ReplyReaderTest, VideoListTable)
{
    // Six results, of which four are kept. The entry with a null id and "v3", which has no
    // snippet, are dropped. The playlist and the channel stay with an empty video id, and the
    // joined id text skips them, giving "v1,v2".
    const Json search = Json::parse(R"({"nextPageToken": "NEXT", "items": [
        {"id": {"videoId": "v1"}, "snippet": {"title": "One", "thumbnails": {"medium": {"url": "m1"}}}},
        {"id": {"playlistId": "PL1"}, "snippet": {"title": "A list"}},
        {"id": {"videoId": "v2"}, "snippet": {"title": "Private video", "thumbnails": {"medium": {"url": "m2"}}}},
        {"id": null, "snippet": {"title": "no id"}},
        {"id": {"videoId": "v3"}},
        {"id": {"channelId": "C"}, "snippet": {"title": "A channel"}}]})");
    // Here the video id sits under the snippet's "resourceId". Deleted and private entries and the
    // one without a resource are dropped entirely, so only "p1" and "p2" remain.
    const Json playlistItems = Json::parse(R"({"items": [
        {"snippet": {"title": "First", "resourceId": {"videoId": "p1"}}},
        {"snippet": {"title": "Deleted video", "resourceId": {"videoId": "gone"}}},
        {"snippet": {"title": "Private video", "resourceId": {"videoId": "hidden"}}},
        {"snippet": {"title": "No resource"}},
        {"snippet": {"title": "Second", "resourceId": {"videoId": "p2"}}}]})");
    // The page token is a number and must come out as the text "7". The playlist is dropped for
    // having no video id, and "c2" for its empty title.
    const Json channel = Json::parse(R"({"nextPageToken": 7, "items": [
        {"id": {"videoId": "c1"}, "snippet": {"title": "Match"}},
        {"id": {"playlistId": "PL"}, "snippet": {"title": "Not a video"}},
        {"id": {"videoId": "c2"}, "snippet": {"title": ""}},
        {"id": {"videoId": "c3"}, "snippet": {"title": "Other"}}]})");
    // In this reply the id is a plain string, not an object. An entry without one is still kept
    // and holds its place in the joined text, giving "a,,c", while the deleted video leaves
    // neither a record nor a gap.
    const Json trending = Json::parse(R"({"items": [
        {"id": "a", "snippet": {"title": "A"}}, {"snippet": {"title": "B"}}, {"id": "c", "snippet": {"title": "C"}},
        {"id": "d", "snippet": {"title": "Deleted video"}}]})");

    // The joined id text is listed apart from the ids because the readers differ: the search
    // reader leaves empty ids out of it, and the trending reader keeps their place.
    struct Row {
        const char* what;
        VideoPage page;
        std::vector<std::string> ids;
        std::string idsText;
        std::string next;
    };
    // The last three rows cover replies with no items, items that are not a list, and a reply that
    // is not an object. Each gives an empty page with empty texts.
    const Row rows[] = {
        { "search: playlists kept without id, private entries kept untitled", Replies::readSearchReply(search),
            { "v1", "", "v2", "" }, "v1,v2", "NEXT" },
        { "playlist items: gone entries leave no gap", Replies::readPlaylistItemsReply(playlistItems), { "p1", "p2" },
            "p1,p2", "" },
        { "channel videos", Replies::readChannelVideosReply(channel, "UC9"), { "c1", "c3" }, "c1,c3", "7" },
        { "trending: a missing id leaves an empty entry", Replies::readTrendingReply(trending), { "a", "", "c" },
            "a,,c", "" },
        { "no items", Replies::readSearchReply(Json::object()), {}, "", "" },
        { "items of the wrong type", Replies::readTrendingReply(Json { { "items", "many" } }), {}, "", "" },
        { "not an object", Replies::readPlaylistItemsReply(Json(12)), {}, "", "" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(videoIds(row.page.videos), row.ids);
        // The first word of the row's text selects these extra checks, so keep "search" at the
        // start when rewording it, and do not begin another row with it.
        if (std::string(row.what).starts_with("search")) {
            // The first record holds the video id; the playlist result holds its list id.
            ASSERT_EQ(row.page.videos.size(), 4u);
            EXPECT_EQ(row.page.videos[0].videoId, "v1");
            EXPECT_EQ(row.page.videos[0].videoThumbnail, "m1");
            EXPECT_EQ(row.page.videos[1].playlistID, "PL1");
            EXPECT_EQ(row.page.videos[1].videoId, "");
            EXPECT_EQ(row.page.videos[2].videoTitle, "");
            EXPECT_EQ(row.page.videos[2].videoThumbnail, "") << "a private entry keeps no thumbnail";
            EXPECT_EQ(row.page.videos[3].videoTitle, "A channel");
        }
        EXPECT_EQ(row.page.ids, row.idsText);
        EXPECT_EQ(row.page.nextPageToken, row.next);
    }
    // The reply names no channel in its snippets; the id given by the caller is written into each
    // record.
    auto channelPage = Replies::readChannelVideosReply(channel, "UC9");
    for (const auto& video : channelPage.videos)
        EXPECT_EQ(video.channelID, "UC9");
}

TEST_F(ReplyReaderTest, DetailsAreMatchedById)
{
    // The listed order is a, removed, c, live, while the reply starts with c. Matching by position
    // would give "a" the figures of "c".
    std::vector<VideoItem> listed(4);
    listed[0].videoId = "a";
    listed[1].videoId = "removed";
    listed[2].videoId = "c";
    listed[3].videoId = "live";
    // Gives the unnamed video a value of its own, so the check below would notice if its fields
    // were cleared.
    listed[1].videoDuration = "01:00";
    const Json reply = Json::parse(R"({"items": [
        {"id": "c", "statistics": {"viewCount": "abc", "likeCount": "1200"},
         "contentDetails": {"duration": "PT1H2M3S"}},
        {"id": "a", "statistics": {"viewCount": "1234567", "likeCount": "5", "dislikeCount": "0"},
         "contentDetails": {"duration": "PT4M13S"}},
        {"id": "live", "contentDetails": {"duration": "PT0S"}},
        {"id": "unlisted", "statistics": {"viewCount": "9"}}]})");
    // The result keeps the order and length of the given list. "unlisted" is in the reply only and
    // must not be added, so the size stays at four.
    auto detailed = Replies::readDetailsReply(reply, listed);
    ASSERT_EQ(detailed.size(), 4u);
    EXPECT_EQ(detailed[0].videoViewCount, "1,234,567 views");
    EXPECT_EQ(detailed[0].videoLikeCount, "5");
    EXPECT_EQ(detailed[0].videoDislikeCount, "0");
    // Minutes are padded to two digits and hours appear only when there are some: "PT4M13S" gives
    // "04:13", and "PT1H2M3S" further down gives "01:02:03".
    EXPECT_EQ(detailed[0].videoDuration, "04:13");
    EXPECT_EQ(detailed[1], listed[1]) << "a video the reply does not name stays as it was";
    // A count that is not a number is kept as it came and only gets the suffix, whereas digits are
    // grouped: "1200" likes become "1,200".
    EXPECT_EQ(detailed[2].videoViewCount, "abc views");
    EXPECT_EQ(detailed[2].videoLikeCount, "1,200");
    EXPECT_EQ(detailed[2].videoDuration, "01:02:03");
    // A duration of zero, "PT0S", marks a live video, and its duration text stays empty instead of
    // "00:00".
    EXPECT_TRUE(detailed[3].isLive);
    EXPECT_EQ(detailed[3].videoDuration, "");
    // A reply that is not an object changes nothing: the list comes back as it was given.
    EXPECT_EQ(Replies::readDetailsReply(Json("bad"), listed), listed);
}

TEST_F(ReplyReaderTest, SingleVideoPlaylistSearchAndChannels)
{
    // The record takes the id that was asked for, not the "x" in the reply. Unlike in a list, a
    // deleted video is kept here, only without its title. The view count is a JSON number this
    // time and must read the same as text.
    auto single = Replies::readSingleVideoReply(Json::parse(R"({"items": [
        {"id": "x", "snippet": {"title": "Deleted video", "thumbnails": {"medium": {"url": "m"}}},
         "statistics": {"viewCount": 10}, "contentDetails": {"duration": "PT5S"}}]})"),
        "asked");
    ASSERT_TRUE(single);
    EXPECT_EQ(single->videoId, "asked");
    EXPECT_EQ(single->videoTitle, "");
    EXPECT_EQ(single->videoViewCount, "10 views");
    EXPECT_EQ(single->videoDuration, "00:05");
    EXPECT_FALSE(Replies::readSingleVideoReply(Json::parse(R"({"items": []})"), "x"));

    // Only the first of three items qualifies: the second has no playlist id, and "PL2" has no
    // snippet.
    auto playlists = Replies::readPlaylistSearchReply(Json::parse(R"({"nextPageToken": "N", "items": [
        {"id": {"playlistId": "PL1"}, "snippet": {"title": "Goals", "thumbnails": {"medium": {"url": "t"}}}},
        {"id": {"videoId": "v"}, "snippet": {"title": "video"}},
        {"id": {"playlistId": "PL2"}}]})"));
    ASSERT_TRUE(playlists);
    ASSERT_EQ(playlists->playlists.size(), 1u);
    EXPECT_EQ(playlists->playlists[0].key, "PL1");
    EXPECT_EQ(playlists->playlists[0].title, "Goals");
    EXPECT_EQ(playlists->playlists[0].thumbnail, "t");
    EXPECT_EQ(playlists->playlists[0].type, "playlist");
    EXPECT_EQ(playlists->nextPageToken, "N");
    // A reply without a single playlist gives no page at all, not a page with an empty list.
    EXPECT_FALSE(Replies::readPlaylistSearchReply(Json::parse(R"({"items": [{"id": {"videoId": "v"}}]})")));

    // The reader fills a record owned by the caller. On failure it returns false and leaves the
    // record equal to a new one, whose subscriber count is already "0".
    ChannelItem channel;
    EXPECT_FALSE(Replies::readChannelInfoReply(Json::object(), channel));
    EXPECT_EQ(channel, ChannelItem());
    EXPECT_EQ(channel.subscriberCount, "0");
    EXPECT_TRUE(Replies::readChannelInfoReply(
        Json::parse(R"({"items": [{"snippet": {"channelId": "UC1", "channelTitle": "Club TV"}}]})"), channel));
    EXPECT_EQ(channel.channelId, "UC1");
    EXPECT_EQ(channel.channelName, "Club TV");
    EXPECT_EQ(Replies::readChannelDetailReply(
                  Json::parse(R"({"items": [{"snippet": {"thumbnails": {"default": {"url": "pic"}}}}]})")),
        "pic");
    // A missing picture gives an empty string, whether the thumbnails are absent or, as in the
    // next check, only the address is.
    EXPECT_EQ(Replies::readChannelDetailReply(Json::parse(R"({"items": [{"snippet": {}}]})")), "");
    EXPECT_EQ(Replies::readChannelDetailReply(Json::parse(R"({"items": [{"snippet": {"thumbnails": {"default": {}}}}]})")),
        "");
}

TEST_F(ReplyReaderTest, ErrorCodesAndSuggestions)
{
    EXPECT_EQ(Replies::apiErrorCode(Json::parse(R"({"error": {"code": 403, "message": "quota"}})")), 403);
    // An error object counts only with a real failure code: 200, or no code at all, gives no
    // value, as does a reply without an error.
    EXPECT_EQ(Replies::apiErrorCode(Json::parse(R"({"error": {"code": 200}})")), std::nullopt);
    EXPECT_EQ(Replies::apiErrorCode(Json::parse(R"({"error": {"message": "no code"}})")), std::nullopt);
    EXPECT_EQ(Replies::apiErrorCode(Json::parse(R"({"items": []})")), std::nullopt);
    EXPECT_EQ(Replies::apiErrorCode(Json("error")), std::nullopt);

    // The first element repeats the search text; the suggestions are the list in second place.
    EXPECT_EQ(Replies::readSuggestions(R"(["goal", ["goals today", "goal of the week"]])"),
        (std::vector<std::string> { "goals today", "goal of the week" }));
    // The byte e9 is one letter in Latin-1 and must become the two bytes c3 a9 in UTF-8. A hex
    // escape in C++ runs on through each following hex digit, so mind the next character when
    // changing these strings.
    EXPECT_EQ(Replies::readSuggestions("[\"caf\xe9\", [\"caf\xe9 cr\xe8me\"]]"),
        (std::vector<std::string> { "caf\xc3\xa9 cr\xc3\xa8me" }))
        << "the reply's bytes are Latin-1";
    EXPECT_TRUE(Replies::readSuggestions(R"(["goal"])").empty());
    EXPECT_TRUE(Replies::readSuggestions(R"(["goal", "x"])").empty());
    // One entry that is not text discards the whole list, including the valid "a" before it.
    EXPECT_TRUE(Replies::readSuggestions(R"(["goal", ["a", 3]])").empty());
    EXPECT_TRUE(Replies::readSuggestions("<html>").empty());
    EXPECT_TRUE(Replies::readSuggestions(R"({"goal": []})").empty());
}

} // namespace
