#include "kit/playback/PlayerItem.h"

#include "kit/base/NotificationCenter.h"
#include "kit/base/Queue.h"

namespace kit {

std::shared_ptr<PlayerItem> PlayerItem::make(const std::string& url)
{
    return make(Asset::make(url));
}

std::shared_ptr<PlayerItem> PlayerItem::make(AssetPtr asset)
{
    auto item = std::shared_ptr<PlayerItem>(new PlayerItem(std::move(asset)));
    item->load();
    return item;
}

void PlayerItem::load()
{
    std::weak_ptr<PlayerItem> weak = weak_from_this();
    m_asset->loadValuesAsynchronously({"playable", "duration", "tracks"}, [weak] {
        if (auto self = weak.lock())
            self->finishLoading();
    });
}

void PlayerItem::finishLoading()
{
    if (m_status != Status::Unknown)
        return;
    MediaError error;
    if (m_asset->statusOfValue("playable", &error) != Asset::KeyStatus::Loaded) {
        m_error = error;
    } else if (!m_asset->isPlayable()) {
        m_error = MediaError{MediaError::Code::CannotOpen, "The media has no playable track: " + url(), 0};
    }
    if (m_error) {
        m_status = Status::Failed;
        m_likelyToKeepUp = false;
    } else {
        m_status = Status::ReadyToPlay;
        m_duration = m_asset->duration();
        m_hasVideo = !m_asset->tracks(MediaType::Video).empty();
        m_hasAudio = !m_asset->tracks(MediaType::Audio).empty();
        // The probe has read the start; a device output reports stalls later.
        m_likelyToKeepUp = true;
        m_bufferEmpty = false;
    }
    NotificationCenter::defaultCenter().post(statusDidChangeNotification, url(), nullptr, this);
}

void PlayerItem::setBuffering(bool likelyToKeepUp, bool bufferEmpty)
{
    if (likelyToKeepUp == m_likelyToKeepUp && bufferEmpty == m_bufferEmpty)
        return;
    m_likelyToKeepUp = likelyToKeepUp;
    m_bufferEmpty = bufferEmpty;
    NotificationCenter::defaultCenter().post(bufferingDidChangeNotification, url(), nullptr, this);
}

} // namespace kit
