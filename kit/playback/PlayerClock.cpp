/*
 * Works the position out on demand from the anchor pair and the rate, so no timer runs here.
 * setTime and setRate both re-anchor, which keeps each elapsed stretch under a single rate.
 */
#include "kit/playback/PlayerClock.h"

#include "kit/base/Clock.h"

#include <algorithm>

namespace kit {

namespace {
constexpr int32_t kTimescale = 600;
}

MediaTime PlayerClock::time() const
{
    if (m_rate == 0)
        return m_anchor;
    double elapsed = (clock().monotonicNow() - m_anchorClock) * m_rate;
    if (elapsed == 0)
        return m_anchor;
    // A coarse anchor is raised to 600 units a second, or half a second past an anchor of
    // timescale 1 could not be held.
    int32_t scale = std::max(m_anchor.timescale(), kTimescale);
    MediaTime moved = m_anchor.convertScale(scale) + MediaTime::fromSeconds(elapsed, scale);
    return moved < MediaTime::zero() ? MediaTime::zero() : moved;
}

void PlayerClock::setTime(const MediaTime& time)
{
    m_anchor = time.isNumeric() ? time : MediaTime::zero();
    m_anchorClock = clock().monotonicNow();
}

void PlayerClock::setRate(double rate)
{
    if (rate == m_rate)
        return;
    // Taken before m_rate changes: 10 s played at rate 1 must not become 20 on a switch to 2.
    m_anchor = time();
    m_anchorClock = clock().monotonicNow();
    m_rate = rate;
}

std::optional<double> PlayerClock::secondsUntil(const MediaTime& target) const
{
    if (!target.isNumeric() || m_rate == 0)
        return std::nullopt;
    double distance = target.seconds() - time().seconds();
    double seconds = distance / m_rate;
    if (seconds < 0)
        return std::nullopt;
    return seconds;
}

} // namespace kit
