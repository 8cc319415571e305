// PlayerVideoOutput: the pictures of a player's current item, for a view
// that shows them (the floating player, the platform-player screen).
//
// While an output exists, the item it looks at decodes pictures on its own
// thread into a small queue; pixelBuffer(time) only takes the picture
// showing at `time` from that queue (the last one starting at or before it,
// or the first one after a seek), so calling it never reads or decodes.
// It returns null while the item is not ready, has no video, or no picture
// has been decoded yet. Main-thread type.
#pragma once

#include "kit/media/PixelBuffer.h"
#include "kit/playback/Player.h"

#include <memory>

namespace kit {

class PlayerVideoOutput {
public:
    explicit PlayerVideoOutput(std::weak_ptr<Player> player) : m_player(std::move(player)) {}
    ~PlayerVideoOutput();
    PlayerVideoOutput(const PlayerVideoOutput&) = delete;
    PlayerVideoOutput& operator=(const PlayerVideoOutput&) = delete;

    // The frame at the player's current time.
    PixelBufferPtr currentPixelBuffer();
    PixelBufferPtr pixelBuffer(const MediaTime& itemTime);
    // True when the frame at `itemTime` differs from the last one handed out.
    bool hasNewPixelBuffer(const MediaTime& itemTime);

private:
    // The player's item, now wanting pictures; null when it cannot give any.
    PlayerItemPtr followItem();
    PixelBufferPtr frameAt(const MediaTime& itemTime);

    std::weak_ptr<Player> m_player;
    std::weak_ptr<PlayerItem> m_item; // the item asked for pictures
    PixelBufferPtr m_handedOut;
};

} // namespace kit
