#include "kit/playback/PlayerVideoOutput.h"

#include "kit/playback/detail/ItemStream.h"

namespace kit {

PlayerVideoOutput::~PlayerVideoOutput()
{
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
        m_handedOut.reset();
        if (item)
            item->addVideoOutput();
    }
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
    return frame && frame != m_handedOut;
}

PixelBufferPtr PlayerVideoOutput::pixelBuffer(const MediaTime& itemTime)
{
    auto frame = frameAt(itemTime);
    if (frame)
        m_handedOut = frame;
    return frame;
}

} // namespace kit
