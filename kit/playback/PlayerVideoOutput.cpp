#include "kit/playback/PlayerVideoOutput.h"

namespace kit {

namespace {
// Further ahead than this, seeking is cheaper than decoding forward.
constexpr double kForwardDecodeLimit = 2.0;
}

PixelBufferPtr PlayerVideoOutput::currentPixelBuffer()
{
    auto player = m_player.lock();
    return player ? pixelBuffer(player->currentTime()) : nullptr;
}

bool PlayerVideoOutput::hasNewPixelBuffer(const MediaTime& itemTime)
{
    if (!advance(itemTime))
        return false;
    return m_current && m_current->pixelBuffer != m_handedOut;
}

PixelBufferPtr PlayerVideoOutput::pixelBuffer(const MediaTime& itemTime)
{
    if (!advance(itemTime) || !m_current)
        return nullptr;
    m_handedOut = m_current->pixelBuffer;
    return m_handedOut;
}

bool PlayerVideoOutput::restart(const PlayerItemPtr& item, const MediaTime& from)
{
    m_reader.reset();
    m_frames.reset();
    m_current.reset();
    m_next.reset();
    m_ended = false;
    m_item = item;
    auto tracks = item->asset()->tracks(MediaType::Video);
    if (tracks.empty())
        return false;
    m_reader = AssetReader::make(item->asset());
    if (!m_reader)
        return false;
    m_frames = VideoFrameOutput::make(tracks.front());
    m_reader->addOutput(m_frames);
    m_reader->setTimeRange(TimeRange(from, MediaTime::positiveInfinity()));
    if (!m_reader->startReading()) {
        m_reader.reset();
        m_frames.reset();
        return false;
    }
    m_next = m_frames->next();
    m_ended = !m_next;
    return true;
}

bool PlayerVideoOutput::advance(const MediaTime& itemTime)
{
    auto player = m_player.lock();
    PlayerItemPtr item = player ? player->currentItem() : nullptr;
    if (!item || item->status() != PlayerItem::Status::ReadyToPlay || !item->hasVideo() || !itemTime.isNumeric())
        return false;
    bool sameItem = m_item.lock() == item && m_frames;
    bool jumpedBack = m_current && itemTime < m_current->presentationTime;
    bool farAhead = m_next && (itemTime - m_next->presentationTime).seconds() > kForwardDecodeLimit;
    if (!sameItem || jumpedBack || farAhead) {
        if (!restart(item, itemTime))
            return false;
    }
    while (m_next && m_next->presentationTime <= itemTime) {
        m_current = std::move(m_next);
        m_next = m_frames->next();
    }
    // The range starts at the frame showing at `itemTime`, so the first frame counts.
    if (!m_current && m_next) {
        m_current = std::move(m_next);
        m_next = m_frames->next();
    }
    return true;
}

} // namespace kit
