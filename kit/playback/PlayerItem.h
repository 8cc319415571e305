// PlayerItem: one piece of media a Player plays — a file or an http(s) URL
// (a progressive file, an HLS playlist or an ICY radio stream), opened
// through MediaAccess, or a composition.
//
// An item opens its media once, when it is made, on threads of its own (one
// demuxer for everything: loading, sound and pictures); its status moves
// from Unknown to ReadyToPlay or to Failed (with error()) once, on the main
// queue, and statusDidChangeNotification is posted then with the item as
// sender. A ready item whose reading fails for good (a connection lost or
// timed out, sound too damaged to decode) moves on to Failed the same way. duration() is invalid until ready and indefinite for live
// streams. Dropping an item never waits for its media: a read in progress is
// interrupted.
//
// Buffering follows what has been read ahead of the playing position
// (loadedTimeRanges): a playing remote item whose position reaches the end
// of its buffer stalls (buffer empty, playbackStalledNotification) and goes
// on once a second is buffered again or the input has ended; "likely to
// keep up" holds while a second or more lies ahead. Local files never
// stall. The signals change on the main queue with
// bufferingDidChangeNotification. The player posts
// didPlayToEndTimeNotification with the item's URL as object and the item
// as sender when it ends. Main-thread type.
#pragma once

#include "kit/media/Asset.h"
#include "kit/media/TimeRange.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit::media_detail {
class ItemStream;
}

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
    ~PlayerItem();

    const AssetPtr& asset() const { return m_asset; }
    const std::string& url() const { return m_asset->url(); }
    Status status() const { return m_status; }
    std::optional<MediaError> error() const { return m_error; }
    MediaTime duration() const { return m_duration; }
    bool hasVideo() const { return m_hasVideo; }
    bool hasAudio() const { return m_hasAudio; }
    bool isRemote() const { return m_remote; }
    // The position this item was left at (the player's time while it plays it).
    MediaTime currentTime() const { return m_time; }

    bool isPlaybackLikelyToKeepUp() const { return m_likelyToKeepUp; }
    bool isPlaybackBufferEmpty() const { return m_bufferEmpty; }
    // What has been read: from the last start or seek to the buffer's end
    // (a local file: all of it).
    std::vector<TimeRange> loadedTimeRanges() const;

private:
    friend class Player;
    friend class PlayerVideoOutput;
    explicit PlayerItem(AssetPtr asset);
    void load();
    void finishLoading();
    void streamChanged();
    void fail(MediaError error);
    void setBuffering(bool likelyToKeepUp, bool bufferEmpty);
    // End of the buffer in seconds (local files and compositions: their duration).
    double bufferedEnd() const;
    bool bufferReachedEnd() const;
    media_detail::ItemStream* stream() const { return m_stream.get(); }
    void addVideoOutput();
    void removeVideoOutput();

    AssetPtr m_asset;
    std::unique_ptr<media_detail::ItemStream> m_stream;
    Status m_status = Status::Unknown;
    std::optional<MediaError> m_error;
    MediaTime m_duration;
    MediaTime m_time = MediaTime::zero();
    MediaTime m_loadedFrom = MediaTime::zero();
    bool m_hasVideo = false;
    bool m_hasAudio = false;
    bool m_remote = false;
    bool m_likelyToKeepUp = false;
    bool m_bufferEmpty = true;
    int m_videoOutputs = 0;
    // The player playing the item hears of its buffer here.
    std::function<void()> m_onBufferChange;
};

using PlayerItemPtr = std::shared_ptr<PlayerItem>;

} // namespace kit
