// VideoSite: the video service's stand-in over the sample catalogue
// (Resources/SampleData/videos.json: channels, videos, playlists and search
// suggestions), in the reply shapes the app's two video clients read.
//
// The data API (paths under /youtube/v3): search (keywords, related videos,
// a channel's videos, playlists), videos (the trending chart, or details of
// listed ids), playlistItems and channels, paged by "p<offset>" tokens; the
// search suggestions in their "firefox" form. The page-JSON client: the
// search results page, the playlist page, their continuations ("<kind>:
// <key>:<offset>") and the watch page, whose stream formats ("18" and
// "140") name the loopback clips. Every video's thumbnail is
// /images/video/<id>.png; a clip is /media/clips/<clip>.mp4; a video marked
// "hls" is offered only as the HLS playlist /media/hls/<clip>.m3u8, the
// live one only as its live playlist /media/live/<id>.m3u8. Unknown ids
// give nullopt (the service answers 404). Immutable after loading, so any
// thread may ask.
#pragma once

#include "tools/sample-service/SampleMedia.h"

#include "kit/base/Json.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

class VideoSite {
public:
    using Params = std::map<std::string, std::string>;

    struct Video {
        std::string id;
        std::string title;
        std::string channel;
        std::string clip;
        std::string views;
        std::string likes;
        std::string published;
        bool live = false;
        bool hls = false; // streamed as HLS only
    };

    static std::optional<VideoSite> load(const std::filesystem::path& file, std::string& error);

    const std::vector<Video>& videos() const { return m_videos; }
    const Video* video(const std::string& id) const;

    // The data API; `base` is the service's "http://127.0.0.1:<port>".
    kit::Json search(const Params&, const std::string& base) const;
    std::optional<kit::Json> videosReply(const Params&, const std::string& base) const;
    std::optional<kit::Json> playlistItems(const Params&, const std::string& base) const;
    kit::Json channels(const Params&, const std::string& base) const;
    // ["keyword", ["suggestion", ...]]
    kit::Json suggestions(const std::string& keyword) const;

    // The page-JSON client.
    kit::Json searchPage(const std::string& keyword, const std::string& base) const;
    std::optional<kit::Json> playlistPage(const std::string& playlistId, const std::string& base) const;
    // A continuation token of the search or the playlist page.
    std::optional<kit::Json> continuationPage(const std::string& token, const std::string& base) const;
    std::optional<kit::Json> watchPage(const std::string& id, const std::string& base) const;

    // The HLS playlists: the clip as one MPEG-TS segment, ended; and for the
    // live video a window of three segments (/media/live/<id>/<n>.ts, each
    // the clip again, n counted from 0) that moves on with `seconds` since
    // the stream began, never ended.
    std::optional<std::string> hlsPlaylist(const std::string& clip) const;
    std::optional<std::string> livePlaylist(const std::string& id, double seconds) const;
    // The clip a live video's segments repeat; nullptr when `id` is not live.
    const SampleMedia::Clip* liveClip(const std::string& id) const;

    // The clip's colour (0xRRGGBB) for a video's thumbnail.
    uint32_t colourOf(const Video&) const;
    // The catalogue's playlist ids.
    std::vector<std::string> playlistIds() const;

    static constexpr size_t pageSize = 20;

private:
    VideoSite() = default;
    std::vector<const Video*> matching(const std::string& keyword) const;
    std::vector<const Video*> playlist(const std::string& id) const;
    kit::Json snippet(const Video&, const std::string& base) const;
    kit::Json renderer(const Video&, const std::string& base) const;
    kit::Json rendererPage(const std::vector<const Video*>&, size_t offset, const std::string& kind,
        const std::string& key, const std::string& base) const;

    std::vector<Video> m_videos;
    std::map<std::string, std::string> m_channelTitles;
    std::map<std::string, std::vector<std::string>> m_playlists;
    std::map<std::string, std::string> m_playlistTitles;
    std::vector<std::string> m_suggestions;
};
