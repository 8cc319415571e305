// YoutubeUtils: the stream choice over a resolver's answer, and the pool of
// video data API keys.
//
// chooseStreamURL picks the one stream the app plays: format 18, else 22,
// else the live stream, else 36; chooseAudioStreamURL picks format 140.
// Only http(s) addresses are chosen; the empty text (or none) when nothing
// fits or there is no video. Both complete once, before they return.
//
// The key pool is the settings' "youtubeAPIKeys" list, then the settings'
// youtubeAPI.key; no key is built in, so with neither the key is empty.
// apiKey() draws an entry at random on every call; removeFailedKey() drops
// every entry of a refused key and, when that empties the pool, refills it
// from the bundle's fallback lists (keeping the old pool when the bundle
// has none). Keys are secrets: logs show keyFingerprint() and addresses go
// through redactedURL(). Main thread only.
//
// streamResolver is the resolver the settings describe: the watch-page prefix
// `youtubeAPI.videoURL` (none: it resolves nothing) and the client headers of
// the page-JSON requests (pageClientHeaders).
#pragma once

#include "kit/base/OnceCallback.h"
#include "kit/playback/StreamResolver.h"

#include <optional>
#include <string>

class YoutubeUtils {
public:
    static void chooseStreamURL(const std::optional<kit::VideoStreams>& video, const std::optional<kit::MediaError>& error,
        kit::OnceCallback<void(std::string)> completion);
    static void chooseAudioStreamURL(const std::optional<kit::VideoStreams>& video,
        const std::optional<kit::MediaError>& error, kit::OnceCallback<void(std::optional<std::string>)> completion);

    static std::string apiKey();
    static void removeFailedKey(const std::string& key);

    // "key#1a2b3c4d": a short hash that tells keys apart without showing one.
    static std::string keyFingerprint(const std::string& key);
    // The address with the value of every "key" query item shown as "…".
    static std::string redactedURL(const std::string& url);
    static kit::StreamResolver streamResolver();
    // The headers every page-JSON request carries, from the settings.
    static kit::HttpHeaders pageClientHeaders();
};
