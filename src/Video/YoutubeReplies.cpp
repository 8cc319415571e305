/*
 * Builds video, playlist and channel records by walking a reply's keys with at() and turning the
 * values found into text with replyText(). The video list readers loop over items(), start each
 * record from its snippet, add the id from where that kind of reply keeps it, and pass records and
 * ids to finish(). Counts and durations are a second step: applyDetails() adds them to records
 * that already exist, for a whole list or a single video. No reader calls apiErrorCode(), so an
 * error reply without items reads here as an empty one.
 */
#include "Video/YoutubeReplies.h"

#include "Core/QelUtils.h"
#include "Video/JsonWalk.h"
#include "kit/base/NumberFormatter.h"
#include "kit/net/HttpReply.h"

#include <cmath>

using kit::Json;

namespace YoutubeReplies {

namespace {

using video_json::at;

// Ids and counts may come as strings or numbers: "42" and 42 both give 42 as text. A null pointer
// or any other type gives empty text.
std::string replyText(const Json* value)
{
    if (!value)
        return {};
    if (value->is_string())
        return value->get<std::string>();
    if (value->is_number())
        return value->dump();
    return {};
}

// The result refers into the reply, or to a static empty array that outlives the call, so callers
// can loop without a check but must keep the reply alive.
const Json& items(const Json& reply)
{
    static const Json none = Json::array();
    auto found = at(reply, "items");
    return found && found->is_array() ? *found : none;
}

std::string joinedIds(const std::vector<std::string>& ids)
{
    std::string replyText;
    for (size_t i = 0; i < ids.size(); ++i)
        replyText += (i ? "," : "") + ids[i];
    return replyText;
}

// The ids come separately because a search page can list records that have no video id.
VideoPage finish(std::vector<VideoItem> videos, const std::vector<std::string>& ids, const Json& reply)
{
    return { std::move(videos), joinedIds(ids), replyText(at(reply, "nextPageToken")) };
}

bool isGone(const std::string& title) { return title == "Deleted video" || title == "Private video"; }

// Overwrites only what the item carries, so a missing statistic leaves the record's earlier value.
// A live video gets the flag and keeps its duration field untouched.
void applyDetails(VideoItem& video, const Json& item)
{
    if (auto statistics = at(item, "statistics")) {
        if (auto likes = at(statistics, "likeCount"))
            video.videoLikeCount = countText(replyText(likes));
        if (auto dislikes = at(statistics, "dislikeCount"))
            video.videoDislikeCount = countText(replyText(dislikes));
        if (auto views = at(statistics, "viewCount"))
            video.videoViewCount = countText(replyText(views)) + " views";
    }
    if (auto duration = at(at(item, "contentDetails"), "duration")) {
        auto iso = replyText(duration);
        if (iso == "PT0S")
            video.isLive = true;
        else if (!iso.empty())
            video.videoDuration = QelUtils::durationFromISO8601(iso);
    }
}

} // namespace

std::optional<long long> apiErrorCode(const Json& reply)
{
    auto code = at(at(reply, "error"), "code");
    if (!code)
        return std::nullopt;
    long long value = 0;
    // A code counts as a number or as text: 403 and "403" both give 403, while text without
    // leading digits gives 0 and so is no error.
    if (code->is_number())
        value = static_cast<long long>(code->get<double>());
    else if (code->is_string())
        value = std::atoll(code->get<std::string>().c_str());
    if (value <= 200)
        return std::nullopt;
    return value;
}

VideoItem parseVideoSnippet(const Json& snippet)
{
    VideoItem video;
    if (auto title = at(snippet, "title")) {
        auto name = replyText(title);
        // A gone entry returns before its thumbnail is read; the empty title is the mark by which
        // the channel, trending and playlist readers drop it.
        if (isGone(name)) {
            video.videoTitle = "";
            return video;
        }
        video.videoTitle = name;
    }
    if (auto url = at(at(at(snippet, "thumbnails"), "medium"), "url"))
        video.videoThumbnail = replyText(url);
    return video;
}

PlaylistItem parsePlaylistSnippet(const Json& snippet)
{
    PlaylistItem playlist;
    if (auto title = at(snippet, "title"))
        playlist.title = replyText(title);
    if (auto url = at(at(at(snippet, "thumbnails"), "medium"), "url"))
        playlist.thumbnail = replyText(url);
    return playlist;
}

VideoPage readSearchReply(const Json& reply)
{
    std::vector<VideoItem> videos;
    std::vector<std::string> ids;
    for (const auto& item : items(reply)) {
        auto snippet = at(item, "snippet");
        auto id = at(item, "id");
        if (!snippet || !id)
            continue;
        auto video = parseVideoSnippet(*snippet);
        // The video id wins over a playlist id. An item with neither is still listed, so the page
        // can hold more records than ids.
        if (auto videoId = at(id, "videoId")) {
            video.videoId = replyText(videoId);
            ids.push_back(*video.videoId);
        } else if (auto playlistId = at(id, "playlistId")) {
            video.playlistID = replyText(playlistId);
        }
        videos.push_back(std::move(video));
    }
    return finish(std::move(videos), ids, reply);
}

// Here the id sits inside the item's "id" object. The channel id is copied from the request, not
// read from the reply.
VideoPage readChannelVideosReply(const Json& reply, const std::string& channelId)
{
    std::vector<VideoItem> videos;
    std::vector<std::string> ids;
    for (const auto& item : items(reply)) {
        auto snippet = at(item, "snippet");
        if (!snippet)
            continue;
        auto video = parseVideoSnippet(*snippet);
        auto videoId = at(at(item, "id"), "videoId");
        if (video.videoTitle.value_or("").empty() || !videoId)
            continue;
        video.videoId = replyText(videoId);
        video.channelID = channelId;
        ids.push_back(*video.videoId);
        videos.push_back(std::move(video));
    }
    return finish(std::move(videos), ids, reply);
}

VideoPage readTrendingReply(const Json& reply)
{
    std::vector<VideoItem> videos;
    std::vector<std::string> ids;
    for (const auto& item : items(reply)) {
        auto snippet = at(item, "snippet");
        if (!snippet)
            continue;
        auto video = parseVideoSnippet(*snippet);
        if (video.videoTitle.value_or("").empty())
            continue;
        // In this reply "id" is the video id itself, not an object holding "videoId".
        video.videoId = replyText(at(item, "id"));
        ids.push_back(*video.videoId);
        videos.push_back(std::move(video));
    }
    return finish(std::move(videos), ids, reply);
}

VideoPage readPlaylistItemsReply(const Json& reply)
{
    std::vector<VideoItem> videos;
    std::vector<std::string> ids;
    for (const auto& item : items(reply)) {
        auto snippet = at(item, "snippet");
        if (!snippet)
            continue;
        auto video = parseVideoSnippet(*snippet);
        // The video's id is under the snippet's "resourceId"; the item's own "id" is not used.
        auto resource = at(snippet, "resourceId");
        if (video.videoTitle.value_or("").empty() || !resource)
            continue;
        video.videoId = replyText(at(resource, "videoId"));
        ids.push_back(*video.videoId);
        videos.push_back(std::move(video));
    }
    return finish(std::move(videos), ids, reply);
}

std::vector<VideoItem> readDetailsReply(const Json& reply, std::vector<VideoItem> videos)
{
    for (const auto& item : items(reply)) {
        auto id = replyText(at(item, "id"));
        // An empty id would otherwise match listed records whose own id text is empty.
        if (id.empty())
            continue;
        // The loop goes on after a match, so a video listed twice gets its details in both places.
        // The reply's order does not matter.
        for (auto& video : videos)
            if (video.videoId == id)
                applyDetails(video, item);
    }
    return videos;
}

std::optional<VideoItem> readSingleVideoReply(const Json& reply, const std::string& videoId)
{
    const auto& list = items(reply);
    if (list.empty())
        return std::nullopt;
    const auto& first = list.front();
    auto snippet = at(first, "snippet");
    // Without a snippet a null value stands in, so the record still gets its id and details. A
    // gone video is also returned, with an empty title.
    auto video = parseVideoSnippet(snippet ? *snippet : Json());
    video.videoId = videoId;
    applyDetails(video, first);
    return video;
}

std::optional<PlaylistSearchPage> readPlaylistSearchReply(const Json& reply)
{
    PlaylistSearchPage page;
    for (const auto& item : items(reply)) {
        auto snippet = at(item, "snippet");
        auto playlistId = at(at(item, "id"), "playlistId");
        if (!snippet || !playlistId)
            continue;
        auto playlist = parsePlaylistSnippet(*snippet);
        playlist.key = replyText(playlistId);
        page.playlists.push_back(std::move(playlist));
    }
    // Without playlists the whole page is dropped, including any next page token.
    if (page.playlists.empty())
        return std::nullopt;
    page.nextPageToken = replyText(at(reply, "nextPageToken"));
    return page;
}

// True means only that the reply had a first item; an absent id or title leaves that channel field
// unchanged.
bool readChannelInfoReply(const Json& reply, ChannelItem& channel)
{
    const auto& list = items(reply);
    if (list.empty())
        return false;
    auto snippet = at(list.front(), "snippet");
    if (auto id = at(snippet, "channelId"))
        channel.channelId = replyText(id);
    if (auto title = at(snippet, "channelTitle"))
        channel.channelName = replyText(title);
    return true;
}

std::string readChannelDetailReply(const Json& reply)
{
    const auto& list = items(reply);
    if (list.empty())
        return {};
    return replyText(at(at(at(at(list.front(), "snippet"), "thumbnails"), "default"), "url"));
}

std::vector<std::string> readSuggestions(const std::string& bytes)
{
    // The bytes become UTF-8 before parsing. The expected shape is ["ab", ["abc", "abd"]], where
    // the second element gives the texts and the first is ignored.
    auto value = kit::parseJson(kit::latin1ToUtf8(bytes));
    if (!value || !value->is_array() || value->size() < 2 || !(*value)[1].is_array())
        return {};
    std::vector<std::string> texts;
    for (const auto& entry : (*value)[1]) {
        // One entry that is not text discards the whole list, including texts already collected.
        if (!entry.is_string())
            return {};
        texts.push_back(entry.get<std::string>());
    }
    return texts;
}

std::string countText(const std::string& count)
{
    kit::NumberFormatter formatter(kit::NumberFormatter::Style::Decimal);
    auto number = formatter.number(count);
    if (!number || !std::isfinite(*number))
        return count;
    // Whole values below 9e15 are printed as integers; that bound lies under 2^53, up to which a
    // double holds every integer exactly. So "1234567" takes this path, and "12.5" is formatted as
    // a double.
    if (*number == std::trunc(*number) && std::fabs(*number) < 9e15)
        return formatter.string(static_cast<long long>(*number));
    return formatter.string(*number);
}

} // namespace YoutubeReplies
