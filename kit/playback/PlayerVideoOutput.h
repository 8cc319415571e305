// PlayerVideoOutput: the pictures of a player's current item, for a view
// that shows them (the floating player, the platform-player screen).
//
// pixelBuffer(time) gives the frame showing at `time` (the last frame that
// starts at or before it), decoding forward from the last call and starting
// afresh after a jump back or far ahead or a change of item. It returns
// null while the item is not ready, has no video or cannot be decoded.
// Decoding runs on the calling thread; use one output from one thread.
#pragma once

#include "kit/media/AssetReader.h"
#include "kit/playback/Player.h"

#include <memory>

namespace kit {

class PlayerVideoOutput {
public:
    explicit PlayerVideoOutput(std::weak_ptr<Player> player) : m_player(std::move(player)) {}

    // The frame at the player's current time.
    PixelBufferPtr currentPixelBuffer();
    PixelBufferPtr pixelBuffer(const MediaTime& itemTime);
    // True when the frame at `itemTime` differs from the last one handed out.
    bool hasNewPixelBuffer(const MediaTime& itemTime);

private:
    bool restart(const PlayerItemPtr& item, const MediaTime& from);
    bool advance(const MediaTime& itemTime);

    std::weak_ptr<Player> m_player;
    std::weak_ptr<PlayerItem> m_item;
    std::shared_ptr<AssetReader> m_reader;
    std::shared_ptr<VideoFrameOutput> m_frames;
    std::optional<VideoSampleBuffer> m_current;
    std::optional<VideoSampleBuffer> m_next;
    PixelBufferPtr m_handedOut;
    bool m_ended = false;
};

} // namespace kit
