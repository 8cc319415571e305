/*
 * Asks a video's watch page for its JSON and turns the reply into a VideoStreams or a MediaError.
 * resolve() refuses a bad id or an empty address before a request is made, then sends the request
 * and hands the reply to parseWatchReply(). That function is static and works on the reply alone,
 * so it can also be run on JSON from elsewhere. The completion gets either the streams or the
 * error, not both.
 */
#include "kit/playback/StreamResolver.h"

namespace kit {

namespace {

MediaError failure(MediaError::Code code, std::string message)
{
    return MediaError{code, std::move(message), 0};
}

bool isWebAddress(const std::string& url)
{
    return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
}

// Null stands for a non-object, a missing key and a JSON null alike, so callers test one pointer.
// It points into `object` itself and is good while that value lives unchanged.
const Json* member(const Json& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    auto found = object.find(key);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

// An entry without a usable number or address is skipped and the rest are still read. A missing
// list adds nothing.
void addFormats(const Json* formats, VideoStreams& streams)
{
    if (!formats || !formats->is_array())
        return;
    for (const Json& format : *formats) {
        const Json* itag = member(format, "itag");
        const Json* url = member(format, "url");
        if (!itag || !url || !url->is_string())
            continue;
        std::string key;
        // The number may come as an integer or as text; 18 and "18" both give the key "18", which
        // url(18) looks up.
        if (itag->is_number_integer())
            key = std::to_string(itag->get<long long>());
        else if (itag->is_string())
            key = itag->get<std::string>();
        else
            continue;
        std::string address = url->get<std::string>();
        if (!key.empty() && isWebAddress(address))
            streams.streamURLs.emplace(key, address); // the first of a format wins
    }
}

} // namespace

std::optional<std::string> VideoStreams::url(int format) const
{
    auto found = streamURLs.find(std::to_string(format));
    return found == streamURLs.end() ? std::nullopt : std::optional<std::string>(found->second);
}

std::optional<std::string> VideoStreams::liveStreamURL() const
{
    auto found = streamURLs.find(liveStreamKey);
    return found == streamURLs.end() ? std::nullopt : std::optional<std::string>(found->second);
}

StreamResolver::StreamResolver(std::string watchURL, HttpHeaders headers, HttpClient* client)
    : m_watchURL(std::move(watchURL)), m_headers(std::move(headers)), m_client(client ? client : &HttpClient::shared())
{
}

bool StreamResolver::isValidVideoId(const std::string& videoId)
{
    if (videoId.size() != 11)
        return false;
    // isalnum() is undefined for a negative value, which a plain char can hold for a non-ASCII
    // byte, hence the cast.
    for (char c : videoId)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_')
            return false;
    return true;
}

RequestToken StreamResolver::resolve(const std::string& videoId, Completion completion)
{
    std::optional<MediaError> refusal;
    if (!isValidVideoId(videoId))
        refusal = failure(MediaError::Code::InvalidArgument, "Not a video id: \"" + videoId + "\"");
    else if (m_watchURL.empty())
        refusal = failure(MediaError::Code::NotAllowed, "No watch page address is configured");
    // A refusal goes through the main queue too, so a caller there has its token before the
    // completion runs.
    if (refusal) {
        auto error = *refusal;
        // Shared by the token and the queued block. It is a plain bool without a lock, so cancel()
        // belongs on the main queue, where the block reads it.
        auto cancelled = std::make_shared<bool>(false);
        struct Flag : Cancellable {
            std::shared_ptr<bool> cancelled;
            void cancel() override { *cancelled = true; }
        };
        auto flag = std::make_shared<Flag>();
        flag->cancelled = cancelled;
        mainQueue().async([completion = std::move(completion), error, cancelled]() mutable {
            if (!*cancelled)
                completion(std::nullopt, error);
        });
        return RequestToken(flag);
    }
    // The settings' address names where the id goes with "%@"; without one the id is appended.
    std::string address = m_watchURL;
    // The first "%@" alone is replaced: with the id abcdefghijk, "page/%@/json" becomes
    // "page/abcdefghijk/json". The id needs no escaping because isValidVideoId() has passed it.
    if (auto at = address.find("%@"); at != std::string::npos)
        address.replace(at, 2, videoId);
    else
        address += videoId;
    HttpRequest request = HttpRequest::get(address, m_headers);
    // The callback holds the completion but not `this`, so it does not need the resolver to be
    // alive when the reply comes.
    return m_client->sendForJson(std::move(request), [completion = std::move(completion)](JsonResult result) mutable {
        if (!result.value) {
            std::string why = result.error ? result.error->message : std::string("no reply");
            completion(std::nullopt, failure(MediaError::Code::CannotOpen, "The watch page could not be read: " + why));
            return;
        }
        MediaError error;
        auto streams = parseWatchReply(*result.value, &error);
        if (streams)
            completion(std::move(streams), std::nullopt);
        else
            completion(std::nullopt, error);
    });
}

// Missing details or stream data are no error: the fields keep their defaults, and a successful
// answer may have an empty streamURLs, which callers must expect.
std::optional<VideoStreams> StreamResolver::parseWatchReply(const Json& reply, MediaError* error)
{
    auto fail = [error](MediaError::Code code, std::string message) -> std::optional<VideoStreams> {
        if (error)
            *error = failure(code, std::move(message));
        return std::nullopt;
    };
    if (!reply.is_array())
        return fail(MediaError::Code::Decode, "The watch reply is not a list");
    const Json* player = nullptr;
    // Lives outside the loop because `player` may point into it until the function returns.
    Json parsed;
    for (const Json& element : reply) {
        const Json* candidate = member(element, "playerResponse");
        if (candidate && candidate->is_string()) {
            // Some pages send the player response as JSON text.
            parsed = parseJson(candidate->get<std::string>()).value_or(Json());
            // Text that does not parse to an object counts as no response, and the search goes on
            // with the next element.
            candidate = parsed.is_object() ? &parsed : nullptr;
        }
        if (candidate && candidate->is_object()) {
            player = candidate;
            break;
        }
    }
    if (!player)
        return fail(MediaError::Code::Decode, "The watch reply has no player response");

    // A reply without a status, or with one that is not text, is taken as playable.
    if (const Json* playability = member(*player, "playabilityStatus")) {
        const Json* status = member(*playability, "status");
        if (status && status->is_string() && status->get<std::string>() != "OK") {
            const Json* reason = member(*playability, "reason");
            std::string why = reason && reason->is_string() ? reason->get<std::string>() : status->get<std::string>();
            return fail(MediaError::Code::NotSupported, "The video cannot be played: " + why);
        }
    }

    VideoStreams streams;
    if (const Json* details = member(*player, "videoDetails")) {
        if (const Json* id = member(*details, "videoId"); id && id->is_string())
            streams.videoId = id->get<std::string>();
        if (const Json* title = member(*details, "title"); title && title->is_string())
            streams.title = title->get<std::string>();
        if (const Json* live = member(*details, "isLiveContent"); live && live->is_boolean())
            streams.isLive = live->get<bool>();
    }
    if (const Json* data = member(*player, "streamingData")) {
        // Read in this order, a number found in both lists keeps its address from "formats".
        addFormats(member(*data, "formats"), streams);
        addFormats(member(*data, "adaptiveFormats"), streams);
        // Taken whatever isLive says, and assigned rather than emplaced, so it replaces an entry
        // already under that key.
        if (const Json* hls = member(*data, "hlsManifestUrl"); hls && hls->is_string() && isWebAddress(hls->get<std::string>()))
            streams.streamURLs[VideoStreams::liveStreamKey] = hls->get<std::string>();
    }
    return streams;
}

} // namespace kit
