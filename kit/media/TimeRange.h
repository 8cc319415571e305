// TimeRange: a start time and a duration on a media timeline.
//
// The end is start + duration and is not part of the range. A range with an
// invalid start or duration is invalid; a range may run to positive infinity
// ("everything from start").
#pragma once

#include "kit/media/MediaTime.h"

namespace kit {

class TimeRange {
public:
    TimeRange() = default;
    TimeRange(MediaTime start, MediaTime duration) : m_start(start), m_duration(duration) {}
    static TimeRange fromStartEnd(MediaTime start, MediaTime end) { return TimeRange(start, end - start); }
    static TimeRange invalid() { return TimeRange(); }

    const MediaTime& start() const { return m_start; }
    const MediaTime& duration() const { return m_duration; }
    MediaTime end() const { return m_start + m_duration; }
    bool isValid() const;
    bool isEmpty() const { return isValid() && m_duration == MediaTime::zero(); }
    bool contains(const MediaTime& time) const { return time >= m_start && time < end(); }
    // The overlap of two ranges; an empty range at the later start when they do not meet.
    TimeRange intersection(const TimeRange&) const;
    bool operator==(const TimeRange& other) const { return m_start == other.m_start && m_duration == other.m_duration; }

private:
    MediaTime m_start;
    MediaTime m_duration;
};

} // namespace kit
