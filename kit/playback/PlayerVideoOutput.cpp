/*
 * Hands out pictures from whichever item the player has now. The queries go through followItem,
 * which notices a replaced item and moves the request for pictures over to it, so the switch
 * happens at the next query rather than at the replacement. Only pixelBuffer records a picture as
 * handed out.
 */
#include "kit/playback/PlayerVideoOutput.h"

#include "kit/playback/detail/ItemStream.h"

namespace kit {

PlayerVideoOutput::~PlayerVideoOutput()
{
    // Balances the addVideoOutput made in followItem; the item may already be gone.
    if (auto item = m_item.lock())
        item->removeVideoOutput();
}

PlayerItemPtr PlayerVideoOutput::followItem()
{
    auto player = m_player.lock();
    PlayerItemPtr item = player ? player->currentItem() : nullptr;
    auto followed = m_item.lock();
    if (item != followed) {
        if (followed)
            followed->removeVideoOutput();
        m_item = item;
        // Forgetting the old item's picture makes the first one of the new item count as new.
        m_handedOut.reset();
        if (item) {
            item->addVideoOutput();
            // An output that never asked for a size leaves the one a view asked for.
            if (item->stream() && (m_pictureWidth > 0 || m_pictureHeight > 0))
                item->stream()->setPictureSize(m_pictureWidth, m_pictureHeight);
        }
    }
    // Tested after the switch, so an item that is still loading is already counted as wanted for
    // pictures.
    if (!item || item->status() != PlayerItem::Status::ReadyToPlay || !item->hasVideo() || !item->stream())
        return nullptr;
    return item;
}

PixelBufferPtr PlayerVideoOutput::frameAt(const MediaTime& itemTime)
{
    auto item = followItem();
    if (!item || !itemTime.isNumeric())
        return nullptr;
    return item->stream()->frameAt(itemTime.seconds());
}

PixelBufferPtr PlayerVideoOutput::currentPixelBuffer()
{
    auto player = m_player.lock();
    return player ? pixelBuffer(player->currentTime()) : nullptr;
}

bool PlayerVideoOutput::hasNewPixelBuffer(const MediaTime& itemTime)
{
    auto frame = frameAt(itemTime);
    // Compares buffer identity, not pixels, and records nothing: it stays true for a picture until
    // pixelBuffer takes it.
    return frame && frame != m_handedOut;
}

std::optional<MediaTime> PlayerVideoOutput::nextPictureTime(const MediaTime& itemTime)
{
    auto item = followItem();
    if (!item || !itemTime.isNumeric())
        return std::nullopt;
    auto seconds = item->stream()->nextFrameTime(itemTime.seconds());
    if (!seconds)
        return std::nullopt;
    // The fine timescale keeps short frame times exact: 1001/30000 s is 20020 units here, but
    // 20.02 at 600.
    return MediaTime::fromSeconds(*seconds, 600000);
}

void PlayerVideoOutput::setPictureSize(int width, int height)
{
    if (width == m_pictureWidth && height == m_pictureHeight)
        return;
    m_pictureWidth = width;
    m_pictureHeight = height;
    // Goes to the item last followed; one that replaced it gets the stored size from followItem.
    auto item = m_item.lock();
    if (item && item->stream())
        item->stream()->setPictureSize(width, height);
}

Size PlayerVideoOutput::naturalSize()
{
    auto item = followItem();
    auto info = item ? item->stream()->info() : std::nullopt;
    if (!info)
        return Size();
    return Size(info->videoWidth, info->videoHeight);
}

PixelBufferPtr PlayerVideoOutput::pixelBuffer(const MediaTime& itemTime)
{
    auto frame = frameAt(itemTime);
    // A null result leaves the last picture on record, so the same one coming back is not new.
    if (frame)
        m_handedOut = frame;
    return frame;
}

} // namespace kit
