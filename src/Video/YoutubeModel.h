// YoutubeModel: the client of the video data API and of the search
// suggestions.
//
// Every call sends one GET with the fixed "referer" header and its query
// pairs in a fixed order; every outside value (keyword, ids, tokens, the key)
// is percent-encoded, so no text can add a parameter. The key of each
// attempt is drawn from YoutubeUtils' pool. A reply whose "error"."code" is
// above 200 is an API error: the key that attempt used is dropped from the
// pool and the call is sent again with a new key, at most maxAttempts
// attempts per call (each call has its own count). Keys never reach a log
// line or an analytics event: printed addresses are redacted.
//
// Each completion runs exactly once, on the main queue: with the reply's
// records, or with the empty result of its kind after a transport failure
// (no reply, or not JSON) or the last refused attempt. loadVideoDetail then
// gives its list unchanged; requestChannelInfo the channel as far as it was
// filled. Callers bind themselves weakly: a completion also comes after the
// caller has gone.
//
// Playlists go to the page-JSON client or the data API (playlistSource): a
// `subnote` of "403" means the data API, any other subnote the page client;
// without one, a set playlistURL means the page client, else more than two
// keys (or no key list) the data API. When the page client finds nothing,
// the playlist's subnote becomes "403", "load-myt-fail" + its key is
// logged, and the data API is asked; the completion gets the updated item.
//
// shared() is the app's client; tests subclass it or give it a loopback
// address. Main thread only.
#pragma once

#include "Core/PlaylistItem.h"
#include "Core/VideoItem.h"
#include "Video/ChannelItem.h"
#include "kit/base/Json.h"
#include "kit/base/OnceCallback.h"
#include "kit/net/HttpClient.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class YoutubeAPIModel;

class YoutubeModel {
public:
    // A page: the videos, their ids joined by ",", and the next page token.
    using SearchCompletion = kit::OnceCallback<void(std::vector<VideoItem> items, std::string videoIds, std::string nextPageToken)>;
    using PageCompletion = SearchCompletion;
    using DetailCompletion = kit::OnceCallback<void(std::vector<VideoItem> items)>;
    using PlaylistCompletion = kit::OnceCallback<void(std::vector<VideoItem> items, std::string videoIds,
        std::string nextPageToken, PlaylistItem playlist)>;
    using PlaylistSearchCompletion
        = kit::OnceCallback<void(std::optional<std::vector<PlaylistItem>> playlists, std::optional<std::string> nextPageToken)>;
    using VideoCompletion = kit::OnceCallback<void(std::optional<VideoItem> video)>;
    using ChannelCompletion = kit::OnceCallback<void(ChannelItem channel)>;
    using TextCompletion = kit::OnceCallback<void(std::string text)>;
    using SuggestionsCompletion = kit::OnceCallback<void(std::vector<std::string> suggestions)>;

    enum class PlaylistSource { dataAPI, pageJSON };

    static constexpr int maxAttempts = 6;
    static constexpr const char* defaultAPIRoot = "https://www.googleapis.com";
    static constexpr const char* defaultSuggestionURL = "https://suggestqueries.google.com/complete/search";
    static constexpr const char* referer = "https://developers.google.com";

    static std::shared_ptr<YoutubeModel> shared();

    // `apiRoot` is followed by "/youtube/v3/..."; the page client defaults to
    // YoutubeAPIModel::shared(). An empty root or suggestion address takes,
    // at each request, the settings' youtubeAPI apiRoot / suggestionURL, else
    // the default above.
    explicit YoutubeModel(kit::HttpClient& client = kit::HttpClient::shared(), std::string apiRoot = {},
        std::string suggestionURL = {}, std::shared_ptr<YoutubeAPIModel> pageClient = nullptr);
    virtual ~YoutubeModel() = default;

    // These two return the call's token: cancelling it stops the request in
    // flight (and any further attempt), and the completion is then never called.
    virtual kit::RequestToken requestSearchVideos(const std::string& keyword, const std::string& pageToken,
        const std::string& order, SearchCompletion completion);
    // Fills in counts and durations of the items whose ids are given.
    virtual kit::RequestToken loadVideoDetail(std::vector<VideoItem> items, const std::string& videoIds,
        DetailCompletion completion);
    virtual void requestRelatedVideos(const std::string& videoId, const std::string& pageToken, PageCompletion completion);
    virtual void requestPlaylistVideos(PlaylistItem playlist, const std::string& pageToken, const std::string& pageSize,
        PlaylistCompletion completion);
    virtual void requestChannelVideos(const std::string& channelId, const std::string& pageSize,
        const std::string& pageToken, PageCompletion completion);
    virtual void requestTrendingVideos(const std::string& pageSize, const std::string& pageToken,
        PageCompletion completion);
    virtual void searchPlaylist(const std::string& keyword, PlaylistSearchCompletion completion);
    virtual void requestSingleVideo(const std::string& videoId, VideoCompletion completion);
    virtual void requestChannelInfo(const std::string& videoId, ChannelCompletion completion);
    virtual void requestChannelDetail(const std::string& channelId, TextCompletion completion);
    virtual void searchSuggestionKeyword(const std::string& keyword, SuggestionsCompletion completion);

    static PlaylistSource playlistSource(const PlaylistItem& playlist);

    struct Endpoints;

private:
    std::shared_ptr<const Endpoints> m_endpoints;
};
