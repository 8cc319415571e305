// PlayerItem: one piece of media a Player plays — a file or an http(s) URL
// (a progressive file, an HLS playlist or an ICY radio stream), opened
// through MediaAccess.
//
// An item loads once, on a worker queue, when it is made; its status moves
// from Unknown to ReadyToPlay or to Failed (with error()) exactly once, on
// the main queue, and statusDidChangeNotification is posted then with the
// item as sender. duration() is invalid until ready and indefinite for live
// streams. The buffering signals (likely to keep up, buffer empty) change on
// the main queue with bufferingDidChangeNotification; a player that ran dry
// also posts playbackStalledNotification. The player posts
// didPlayToEndTimeNotification with the item's URL as object and the item
// as sender when it ends. Main-thread type.
#pragma once

#include "kit/media/Asset.h"

#include <memory>
#include <optional>
#include <string>

namespace kit {

class PlayerItem : public std::enable_shared_from_this<PlayerItem> {
public:
    enum class Status { Unknown, ReadyToPlay, Failed };

    static constexpr const char* statusDidChangeNotification = "PlayerItemStatusDidChange";
    static constexpr const char* bufferingDidChangeNotification = "PlayerItemBufferingDidChange";
    static constexpr const char* playbackStalledNotification = "PlayerItemPlaybackStalled";
    static constexpr const char* didPlayToEndTimeNotification = "PlayerItemDidPlayToEndTime";

    static std::shared_ptr<PlayerItem> make(const std::string& url);
    static std::shared_ptr<PlayerItem> make(AssetPtr asset);

    const AssetPtr& asset() const { return m_asset; }
    const std::string& url() const { return m_asset->url(); }
    Status status() const { return m_status; }
    std::optional<MediaError> error() const { return m_error; }
    MediaTime duration() const { return m_duration; }
    bool hasVideo() const { return m_hasVideo; }
    bool hasAudio() const { return m_hasAudio; }
    // The position this item was left at (the player's time while it plays it).
    MediaTime currentTime() const { return m_time; }

    bool isPlaybackLikelyToKeepUp() const { return m_likelyToKeepUp; }
    bool isPlaybackBufferEmpty() const { return m_bufferEmpty; }

private:
    friend class Player;
    explicit PlayerItem(AssetPtr asset) : m_asset(std::move(asset)) {}
    void load();
    void finishLoading();
    void setBuffering(bool likelyToKeepUp, bool bufferEmpty);

    AssetPtr m_asset;
    Status m_status = Status::Unknown;
    std::optional<MediaError> m_error;
    MediaTime m_duration;
    MediaTime m_time = MediaTime::zero();
    bool m_hasVideo = false;
    bool m_hasAudio = false;
    bool m_likelyToKeepUp = false;
    bool m_bufferEmpty = true;
};

using PlayerItemPtr = std::shared_ptr<PlayerItem>;

} // namespace kit
