/*
 * Validates ranges and intersects them; an invalid operand makes the intersection invalid.
 */
#include "kit/media/TimeRange.h"

namespace kit {

bool TimeRange::isValid() const
{
    return m_start.isNumeric() && m_duration.isValid() && !m_duration.isIndefinite()
        && (m_duration.isPositiveInfinity() || m_duration >= MediaTime::zero());
}

TimeRange TimeRange::intersection(const TimeRange& other) const
{
    if (!isValid() || !other.isValid())
        return invalid();
    MediaTime start = maxTime(m_start, other.m_start);
    MediaTime end = minTime(this->end(), other.end());
    // Ranges that only touch do not meet: [0, 5) and [5, 9) give an empty range at 5.
    if (end <= start)
        return TimeRange(start, MediaTime::zero());
    return fromStartEnd(start, end);
}

} // namespace kit
