/*
 * Holds one optional record and posts its summary text on every set, even when the value is the
 * same or nullopt; reset() clears it without posting.
 */
#include "kit/playback/NowPlayingInfoCenter.h"

#include "kit/base/NotificationCenter.h"
#include "kit/base/SingletonResets.h"

namespace kit {

NowPlayingInfoCenter& NowPlayingInfoCenter::defaultCenter()
{
    static NowPlayingInfoCenter center;
    return center;
}

void NowPlayingInfoCenter::reset()
{
    defaultCenter().m_info.reset();
}

void NowPlayingInfoCenter::setNowPlayingInfo(std::optional<NowPlayingInfo> info)
{
    // Stored first, so an observer that reads nowPlayingInfo() sees the new value.
    m_info = std::move(info);
    NotificationCenter::defaultCenter().post(didChangeNotification, summary(), nullptr, this);
}

std::string NowPlayingInfoCenter::summary() const
{
    if (!m_info)
        return {};
    std::string text = m_info->title.value_or("");
    // "Song" and "Band" are joined by the dash; without a title the text is "Band" alone.
    if (m_info->artist && !m_info->artist->empty())
        text += (text.empty() ? "" : " \u2014 ") + *m_info->artist;
    return text;
}

// Tests start every case from the first state (kit/base/SingletonResets.h).
const SingletonReset singletonResetNowPlayingInfoCenter { &NowPlayingInfoCenter::reset };

} // namespace kit
