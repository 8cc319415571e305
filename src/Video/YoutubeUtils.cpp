/*
 * Chooses playable addresses from resolved streams, supplies API keys and request headers from the
 * CMS settings, and masks keys in text meant for logs. The settings are read anew on each call,
 * and the key pool lives in them: removeFailedKey() rewrites the list that later apiKey() calls
 * draw from. The only state kept here is the random engine.
 */
#include "Video/YoutubeUtils.h"

#include "Core/CMSConfig.h"
#include "Core/SectionItems.h"
#include "kit/base/Log.h"
#include "kit/net/ImageLoader.h"
#include "kit/net/Url.h"

#include <algorithm>
#include <random>

namespace {

// Folds a missing, unparsable or non-http address into none, and otherwise returns the original
// text, not a rebuilt one.
std::optional<std::string> httpOnly(const std::optional<std::string>& address)
{
    if (!address)
        return std::nullopt;
    auto url = kit::Url::fromString(*address);
    if (!url || !url->isHttp())
        return std::nullopt;
    return address;
}

std::mt19937& randomEngine()
{
    static std::mt19937 engine { std::random_device {}() };
    return engine;
}

} // namespace

void YoutubeUtils::chooseStreamURL(const std::optional<kit::VideoStreams>& video,
    const std::optional<kit::MediaError>& error, kit::OnceCallback<void(std::string)> completion)
{
    if (!video) {
        KIT_LOG_INFO() << "parse stream error = " << (error ? error->description() : std::string("none"));
        completion({});
        return;
    }
    // The list order is the preference. A candidate that httpOnly() rejects is passed over like a
    // missing one, so a usable 22 is taken when 18 has another scheme.
    for (const auto& candidate : { video->url(18), video->url(22), video->liveStreamURL(), video->url(36) })
        if (auto url = httpOnly(candidate)) {
            completion(*url);
            return;
        }
    completion({});
}

kit::HttpHeaders YoutubeUtils::pageClientHeaders()
{
    const auto& api = CMSConfig::settings().youtubeAPI;
    return {{"x-youtube-client-name", api.clientName.value_or("2")},
        {"x-youtube-client-version", api.clientVersion.value_or("2.20200204.04.00")}, {"accept-language", "en-us"},
        {"user-agent", "Mozilla/5.0 (iPhone; CPU iPhone OS 13_3_1 like Mac OS X) AppleWebKit/605.1.15 "
                       "(KHTML, like Gecko) Version/13.0.5 Mobile/15E148 Safari/604.1"}};
}

kit::StreamResolver YoutubeUtils::streamResolver()
{
    return kit::StreamResolver(CMSConfig::settings().youtubeAPI.videoURL.value_or(""), pageClientHeaders());
}

void YoutubeUtils::chooseAudioStreamURL(const std::optional<kit::VideoStreams>& video,
    const std::optional<kit::MediaError>&, kit::OnceCallback<void(std::optional<std::string>)> completion)
{
    if (!video) {
        completion(std::nullopt);
        return;
    }
    completion(httpOnly(video->url(140)));
}

std::string YoutubeUtils::apiKey()
{
    const auto& settings = CMSConfig::settings();
    if (settings.youtubeAPIKeys && !settings.youtubeAPIKeys->empty()) {
        const auto& keys = *settings.youtubeAPIKeys;
        // Both bounds are inclusive, so three entries give 0 to 2; the check for an empty list
        // above keeps size() - 1 from wrapping around.
        std::uniform_int_distribution<size_t> pick(0, keys.size() - 1);
        const auto& key = keys[pick(randomEngine())].key;
        // A drawn entry with an empty key is not redrawn; the single settings key is used instead.
        if (!key.empty())
            return key;
    }
    return settings.youtubeAPI.key.value_or("");
}

void YoutubeUtils::removeFailedKey(const std::string& key)
{
    auto& pool = CMSConfig::settings().youtubeAPIKeys;
    if (!pool || pool->empty())
        return;
    // Filtering works on a copy, so the old pool is still there if nothing is left and the bundle
    // has no list. Removing A from A, B, A leaves B.
    auto kept = *pool;
    std::erase_if(kept, [&](const PlaylistItem& item) { return item.key == key; });
    if (!kept.empty()) {
        pool = std::move(kept);
        return;
    }
    if (auto fallback = loadBundledSectionItems("youtubeAPIKeys"))
        pool = std::move(*fallback);
}

std::string YoutubeUtils::keyFingerprint(const std::string& key)
{
    if (key.empty())
        return "key#none";
    return "key#" + kit::ImageLoader::sha256Hex(key).substr(0, 8);
}

std::string YoutubeUtils::redactedURL(const std::string& url)
{
    std::string text = url;
    for (size_t at = 0; (at = text.find("key=", at)) != std::string::npos;) {
        // Only a "key=" at the start or right after "?" or "&" is an item, so "monkey=1" stays.
        // "?key=abc&q=x" becomes "?key=…&q=x".
        bool isItem = at == 0 || text[at - 1] == '?' || text[at - 1] == '&';
        at += 4;
        if (!isItem)
            continue;
        auto end = text.find_first_of("&#", at);
        text.replace(at, (end == std::string::npos ? text.size() : end) - at, "…");
    }
    return text;
}
