/*
 * Loads an item's facts and keeps its state as its media is read. A composition loads through its
 * asset and anything else through an ItemStream, and both paths meet in finishLoading, which
 * settles the status. Later stream callbacks either fail the item or pass to the player through
 * m_onBufferChange, and setBuffering takes the buffering state to publish.
 */
#include "kit/playback/PlayerItem.h"

#include "kit/base/NotificationCenter.h"
#include "kit/base/Queue.h"
#include "kit/media/Composition.h"
#include "kit/playback/detail/ItemStream.h"

namespace kit {

std::shared_ptr<PlayerItem> PlayerItem::make(const std::string& url)
{
    return make(Asset::make(url));
}

std::shared_ptr<PlayerItem> PlayerItem::make(AssetPtr asset)
{
    auto item = std::shared_ptr<PlayerItem>(new PlayerItem(std::move(asset)));
    // The callbacks bound in load() hold the item weakly, so a shared_ptr has to own it first; the
    // constructor would be too early.
    item->load();
    return item;
}

PlayerItem::PlayerItem(AssetPtr asset) : m_asset(std::move(asset)) {}

PlayerItem::~PlayerItem() = default;

void PlayerItem::load()
{
    if (!dynamic_cast<Composition*>(m_asset.get())) {
        m_stream = media_detail::ItemStream::open(url(), weakBind(*this, [](PlayerItem& self) {
            self.streamChanged();
        }));
        return;
    }
    // A composition is put together in memory: its facts load without reading media.
    m_asset->loadValuesAsynchronously({"playable", "duration", "tracks"}, weakBind(*this, [](PlayerItem& self) {
        self.finishLoading();
    }));
}

void PlayerItem::streamChanged()
{
    // While the status is Unknown, a callback counts only once the stream has its info; earlier
    // ones change nothing.
    if (m_status == Status::Unknown) {
        if (m_stream->info())
            finishLoading();
        return;
    }
    // m_stream is null once the item has failed, and a callback may still arrive after that.
    if (auto failure = m_stream ? m_stream->failure() : std::nullopt) {
        fail(std::move(*failure));
        return;
    }
    if (m_onBufferChange)
        m_onBufferChange();
}

void PlayerItem::fail(MediaError error)
{
    // What was read stays unplayed: the item ends here rather than playing on into silence.
    m_status = Status::Failed;
    // Status and error are set before the post, so observers read the final state. Unlike a failed
    // load, this keeps the duration and track flags already known.
    m_error = std::move(error);
    m_likelyToKeepUp = false;
    m_stream.reset();
    NotificationCenter::defaultCenter().post(statusDidChangeNotification, url(), nullptr, this);
}

void PlayerItem::finishLoading()
{
    if (m_status != Status::Unknown)
        return;
    if (m_stream) {
        auto info = *m_stream->info();
        m_error = info.error;
        m_duration = info.duration;
        m_hasVideo = info.hasVideo;
        m_hasAudio = info.hasAudio;
        m_remote = info.remote;
    } else {
        MediaError error;
        // A load error is kept as it came; CannotOpen is only for an asset that loaded but cannot
        // play.
        if (m_asset->statusOfValue("playable", &error) != Asset::KeyStatus::Loaded)
            m_error = error;
        else if (!m_asset->isPlayable())
            m_error = MediaError{MediaError::Code::CannotOpen, "The media has no playable track: " + url(), 0};
        if (!m_error) {
            m_duration = m_asset->duration();
            m_hasVideo = !m_asset->tracks(MediaType::Video).empty();
            m_hasAudio = !m_asset->tracks(MediaType::Audio).empty();
        }
    }
    if (m_error) {
        m_status = Status::Failed;
        m_likelyToKeepUp = false;
        // The stream's info may have carried a duration along with its error; a failed load must
        // not show it.
        m_duration = MediaTime::invalid();
        m_stream.reset(); // nothing more to read
    } else {
        m_status = Status::ReadyToPlay;
        // Opening has read the start; the player follows the buffer from here.
        m_likelyToKeepUp = true;
        m_bufferEmpty = false;
    }
    NotificationCenter::defaultCenter().post(statusDidChangeNotification, url(), nullptr, this);
}

void PlayerItem::setBuffering(bool likelyToKeepUp, bool bufferEmpty)
{
    // Repeated calls with the same pair post nothing, so observers hear only real changes.
    if (likelyToKeepUp == m_likelyToKeepUp && bufferEmpty == m_bufferEmpty)
        return;
    m_likelyToKeepUp = likelyToKeepUp;
    m_bufferEmpty = bufferEmpty;
    NotificationCenter::defaultCenter().post(bufferingDidChangeNotification, url(), nullptr, this);
}

double PlayerItem::bufferedEnd() const
{
    if (m_remote && m_stream)
        return m_stream->bufferedEnd();
    return m_duration.isNumeric() ? m_duration.seconds() : 0;
}

bool PlayerItem::bufferReachedEnd() const
{
    // Local files and items without a stream count as read to the end, so there is no more data to
    // wait for.
    return !m_remote || !m_stream || m_stream->reachedEnd();
}

std::vector<TimeRange> PlayerItem::loadedTimeRanges() const
{
    if (m_status != Status::ReadyToPlay)
        return {};
    // A remote item loaded from 30 s and buffered to 42 s gives one range, starting at 30 and 12 s
    // long. A local item without a numeric duration ends at 0 and gives none.
    MediaTime end = MediaTime::fromSeconds(bufferedEnd(), 600);
    MediaTime from = m_remote ? m_loadedFrom : MediaTime::zero();
    if (end <= from)
        return {};
    return {TimeRange(from, end - from)};
}

void PlayerItem::addVideoOutput()
{
    // Outputs are counted, so the stream is told only on the steps 0 to 1 and 1 to 0: with two
    // outputs, one leaving keeps the pictures coming. Each add needs exactly one remove.
    if (++m_videoOutputs == 1 && m_stream)
        m_stream->setWantsVideo(true);
}

void PlayerItem::removeVideoOutput()
{
    if (--m_videoOutputs == 0 && m_stream)
        m_stream->setWantsVideo(false);
}

} // namespace kit
