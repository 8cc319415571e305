// StreamResolver: turns a video id into the addresses of its streams, read
// from the video's watch page in its JSON form (the same page-JSON reply the
// video client reads for details).
//
// The answer is the video with its stream map — addresses keyed by the
// site's format numbers ("18", "22", "36", "140", …) plus liveStreamKey for
// the HTTP live streaming playlist — or an error: an id that is not 11
// letters, digits, '-' or '_' (it becomes part of a URL), a failed request,
// a reply without a player response, or a video the page says cannot be
// played, or a resolver made without a watch-page address. The address
// prefix and the client headers come from whoever makes the resolver (the
// app's settings); kit knows no site. Only plain http(s) addresses are taken: formats whose address is
// enciphered would need the site's own scripts run, which is never done,
// so they are left out. resolve() completes once on the main queue unless
// its token is cancelled first.
#pragma once

#include "kit/base/Json.h"
#include "kit/media/MediaError.h"
#include "kit/net/HttpClient.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace kit {

struct VideoStreams {
    static constexpr const char* liveStreamKey = "hls";

    std::string videoId;
    std::string title;
    bool isLive = false;
    std::map<std::string, std::string> streamURLs;

    // The address for a format number, if the page offered it.
    std::optional<std::string> url(int format) const;
    std::optional<std::string> liveStreamURL() const;
};

class StreamResolver {
public:
    using Completion = OnceCallback<void(std::optional<VideoStreams>, std::optional<MediaError>)>;

    // `watchURL` is the request address with "%@" where the video id goes (or a
    // prefix the id is appended to); `headers`
    // go with every request. Without a prefix every resolve() fails.
    explicit StreamResolver(std::string watchURL = {}, HttpHeaders headers = {}, HttpClient* client = nullptr);

    RequestToken resolve(const std::string& videoId, Completion completion);

    static bool isValidVideoId(const std::string& videoId);
    // Reads a watch reply: an array whose first element with a
    // "playerResponse" holds "videoDetails", "playabilityStatus" and "streamingData".
    static std::optional<VideoStreams> parseWatchReply(const Json& reply, MediaError* error = nullptr);

private:
    std::string m_watchURL;
    HttpHeaders m_headers;
    HttpClient* m_client;
};

} // namespace kit
