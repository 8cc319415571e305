// PlayerVideoOutput: the pictures of a player's current item, for a view
// that shows them (the floating player, the platform-player screen).
//
// While an output exists, the item it looks at decodes pictures on its own
// thread into a small queue, converted there to 32-bit pixels at the size
// asked for (setPictureSize: the size the view shows them at; by default
// their own); pixelBuffer(time) only takes the picture showing at `time`
// from that queue (the last one starting at or before it, or the first one
// after a seek), so calling it never reads, decodes or scales. It returns
// null while the item is not ready, has no video, or no picture has been
// decoded yet. Main-thread type.
#pragma once

#include "kit/media/PixelBuffer.h"
#include "kit/playback/Player.h"
#include "kit/ui/Geometry.h"

#include <memory>
#include <optional>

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
    // When the picture after the one showing at `itemTime` starts; nullopt
    // until it has been decoded.
    std::optional<MediaTime> nextPictureTime(const MediaTime& itemTime);

    // The pixel size pictures are made at (0 × 0: their own). Waiting
    // pictures are made again at a new size on the item's thread.
    void setPictureSize(int width, int height);
    // The pictures' own size in pixels (0 × 0 until the item is ready).
    Size naturalSize();

private:
    // The player's item, now wanting pictures; null when it cannot give any.
    PlayerItemPtr followItem();
    PixelBufferPtr frameAt(const MediaTime& itemTime);

    std::weak_ptr<Player> m_player;
    std::weak_ptr<PlayerItem> m_item; // the item asked for pictures
    PixelBufferPtr m_handedOut;
    int m_pictureWidth = 0;
    int m_pictureHeight = 0;
};

} // namespace kit
