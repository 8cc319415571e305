// YoutubeAPIModel: the video site's mobile web pages in their JSON form
// ("pbj=1"), without an API key: a keyword search, a playlist, the next page
// of either (named by the previous page's continuation), and one video's
// details from its watch page.
//
// The first-page and watch addresses come from the settings (youtubeAPI
// searchURL, playlistURL, videoURL) or the defaults on the site's root; a
// format's "%@" placeholders are replaced literally, in order, by the
// percent-encoded keyword or playlist id and then the empty continuation;
// the watch address takes the video id in its "%@", or after it.
// Every value put into an address is percent-encoded. Every request carries
// "x-youtube-client-name" (clientName, else "2"), "x-youtube-client-version"
// (clientVersion, else "2.20200204.04.00"), "accept-language: en-us" and the
// fixed mobile "user-agent".
//
// A list completion gets (videos, continuation): a page that was read gives
// a non-empty list and a continuation (empty on the last page); any failure
// (transport, HTTP status, not JSON, a missing path, a page of only deleted
// or private entries) gives nothing for both. A detail completion gets the
// video or nothing. Each completion runs exactly once, on the main queue,
// also when the caller has gone: callers bind themselves weakly. A first
// search page returns its request's token: cancelling it stops the
// transfer, and the completion is then never called. Nothing is cached or
// retried. Main thread only.
//
// shared() is the app's client; a screen that takes its client as an input
// lets a caller hand it another one (tests subclass it).
#pragma once

#include "kit/base/OnceCallback.h"

#include "Core/VideoItem.h"
#include "kit/base/Json.h"
#include "kit/net/HttpClient.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class YoutubeAPIModel {
public:
    using ListCompletion
        = kit::OnceCallback<void(std::optional<std::vector<VideoItem>> videos, std::optional<std::string> continuation)>;
    using DetailCompletion = kit::OnceCallback<void(std::optional<VideoItem> video)>;

    // A page that was read: its videos (never empty) and next continuation.
    struct Page {
        std::vector<VideoItem> videos;
        std::string continuation;
    };

    static constexpr const char* defaultRoot = "https://m.youtube.com/";
    static constexpr const char* defaultClientName = "2";
    static constexpr const char* defaultClientVersion = "2.20200204.04.00";

    static std::shared_ptr<YoutubeAPIModel> shared();

    // An empty root takes, at each request, the settings' youtubeAPI
    // pageRoot, else defaultRoot.
    explicit YoutubeAPIModel(kit::HttpClient& client = kit::HttpClient::shared(), std::string root = {});
    virtual ~YoutubeAPIModel() = default;

    // A non-empty continuation asks for that next page; the keyword is then
    // not used (and the token is empty: the continuation call holds none).
    virtual kit::RequestToken searchVideos(const std::string& keyword, const std::string& continuation,
        ListCompletion completion);
    virtual void fetchSearchContinuation(const std::string& continuation, ListCompletion completion);
    virtual void fetchPlaylistVideos(const std::string& playlistId, const std::string& continuation,
        ListCompletion completion);
    virtual void fetchPlaylistContinuation(const std::string& continuation, ListCompletion completion);
    virtual void fetchVideoDetail(const std::string& videoId, DetailCompletion completion);

    // The reply walks, pure.
    static std::optional<Page> readSearchPage(const kit::Json& reply);
    static std::optional<Page> readPlaylistPage(const kit::Json& reply);
    static std::optional<Page> readContinuationPage(const kit::Json& reply, const std::string& containerKey,
        const std::string& rendererKey);
    static std::optional<VideoItem> readWatchReply(const kit::Json& reply);
    static std::vector<VideoItem> parseRendererList(const kit::Json& items, const std::string& rendererKey);
    static std::optional<VideoItem> parseVideoRenderer(const kit::Json& item, const std::string& rendererKey);
    static std::optional<VideoItem> parseVideoDetails(const kit::Json& details);

    const std::string userAgent = "Mozilla/5.0 (iPhone; CPU iPhone OS 13_3_1 like Mac OS X) AppleWebKit/605.1.15 "
                                  "(KHTML, like Gecko) Version/13.0.5 Mobile/15E148 Safari/604.1";

private:
    using Reader = std::function<std::optional<Page>(const kit::Json&)>;

    kit::RequestToken fetchPage(const std::string& label, const std::string& url, Reader reader, ListCompletion completion);
    void fetchContinuation(const std::string& base, const std::string& continuation, const std::string& containerKey,
        const std::string& rendererKey, ListCompletion completion);
    kit::HttpRequest request(const std::string& url) const;
    std::string root() const;

    kit::HttpClient& m_client;
    std::string m_root;
};
