// Asset: a piece of timed media — a file, an http(s) URL (for probing) or a
// composition — and what is known about it.
//
// Facts are loaded lazily: the accessors load synchronously on first use
// (do that off the main thread), or loadValuesAsynchronously() loads named
// keys ("playable", "hasProtectedContent", "duration", "tracks") on a worker
// queue and answers once on the main queue (call it there), after which statusOfValue()
// tells each key's outcome. A broken or unreachable file loads as Failed
// with an error, never as a crash. cancelLoading() returns at once and ends
// a load that waits on the network (its keys become Cancelled). Every open
// goes through MediaAccess.
#pragma once

#include "kit/base/OnceCallback.h"
#include "kit/media/AssetTrack.h"
#include "kit/media/MediaError.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class Asset : public std::enable_shared_from_this<Asset> {
public:
    enum class KeyStatus { Unknown, Loading, Loaded, Failed, Cancelled };

    static std::shared_ptr<Asset> make(std::string url);
    virtual ~Asset() = default;

    const std::string& url() const { return m_url; }

    // Indefinite for live streams, zero for an empty asset, invalid when unknown.
    virtual MediaTime duration();
    virtual std::vector<AssetTrack> tracks();
    std::vector<AssetTrack> tracks(MediaType);
    std::optional<AssetTrack> track(int trackID);
    bool isPlayable();
    bool hasProtectedContent();
    // True when the asset offers subtitles (a legible media-selection group).
    bool hasLegibleGroup();
    // Why loading failed, if it did.
    std::optional<MediaError> loadError();

    // Loads the keys on a worker queue; `completion` runs once on the main queue.
    void loadValuesAsynchronously(std::vector<std::string> keys, OnceCallback<void()> completion);
    KeyStatus statusOfValue(const std::string& key, MediaError* error = nullptr);
    void cancelLoading();

protected:
    explicit Asset(std::string url) : m_url(std::move(url)) {}
    // Loads everything once; thread-safe. No lock is held while the media
    // opens, and cancelLoading() interrupts the open.
    virtual void ensureLoaded();

    std::string m_url;
    std::mutex m_mutex;
    std::condition_variable m_loadFinished;
    bool m_loading = false;
    bool m_loaded = false;
    std::atomic<bool> m_cancelled = false;
    std::optional<MediaError> m_error;
    MediaTime m_duration;
    std::vector<AssetTrack> m_tracks;
    bool m_playable = false;
    bool m_protected = false;
    bool m_legible = false;
    std::map<std::string, KeyStatus> m_keyStatus;
};

using AssetPtr = std::shared_ptr<Asset>;

} // namespace kit
