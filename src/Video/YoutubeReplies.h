// YoutubeReplies: pure readers of the video data API's replies and of the
// search-suggestion reply.
//
// Each reader takes the decoded reply (and what the request knew) and gives
// records; nothing here sends, logs or keeps state. Missing keys and values
// of another type read as absent, so a malformed reply gives the empty
// result of its kind, never an exception. A page's ids text joins the ids of
// its video records with ","; the next page token is "nextPageToken" or
// empty. Deleted and private entries ("Deleted video", "Private video")
// come out with an empty title and are left out of every list but search
// and related results.
//
// Counts are written with the device locale's grouping ("1,234,567"; views
// get " views"); durations become clock texts ("PT4M13S" → "04:13"), and
// "PT0S" marks a video live. Details are matched to the listed videos by id.
#pragma once

#include "Core/PlaylistItem.h"
#include "Core/VideoItem.h"
#include "Video/ChannelItem.h"
#include "kit/base/Json.h"

#include <optional>
#include <string>
#include <vector>

struct VideoPage {
    std::vector<VideoItem> videos;
    std::string ids;
    std::string nextPageToken;
};

struct PlaylistSearchPage {
    std::vector<PlaylistItem> playlists;
    std::string nextPageToken;
};

namespace YoutubeReplies {

// The API error code when the reply is an error ("error"."code" above 200).
std::optional<long long> apiErrorCode(const kit::Json& reply);

VideoItem parseVideoSnippet(const kit::Json& snippet);
PlaylistItem parsePlaylistSnippet(const kit::Json& snippet);

// Related and search results: playlist results keep their playlistID and
// stay out of the ids text.
VideoPage readSearchReply(const kit::Json& reply);
VideoPage readChannelVideosReply(const kit::Json& reply, const std::string& channelId);
VideoPage readTrendingReply(const kit::Json& reply);
VideoPage readPlaylistItemsReply(const kit::Json& reply);
// Fills durations, counts and the live flag of the listed videos whose ids
// the reply names; the others stay as they were.
std::vector<VideoItem> readDetailsReply(const kit::Json& reply, std::vector<VideoItem> videos);
// The first item, with `videoId` as its id; none for an empty reply.
std::optional<VideoItem> readSingleVideoReply(const kit::Json& reply, const std::string& videoId);
// None when no playlist was found.
std::optional<PlaylistSearchPage> readPlaylistSearchReply(const kit::Json& reply);
// Fills the channel's id and name from a video's snippet; false for an
// empty reply (the channel stays as it was).
bool readChannelInfoReply(const kit::Json& reply, ChannelItem& channel);
// The channel's default picture address, or empty.
std::string readChannelDetailReply(const kit::Json& reply);
// The suggestion texts of a "firefox" reply: raw bytes read as Latin-1.
std::vector<std::string> readSuggestions(const std::string& bytes);

// "1234567" → "1,234,567"; text that is no number stays as it is.
std::string countText(const std::string& count);

} // namespace YoutubeReplies
