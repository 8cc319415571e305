// MediaTime: an exact point or span on a media timeline.
//
// A time is a rational value/timescale (600 for video edits, 10000 for audio
// trims, 1 for whole seconds). Invalid times (from a failed parse or an
// unknown duration) and indefinite times (live streams) are values of their
// own and compare after every numeric time. Arithmetic keeps exactness by
// moving to the larger timescale; it never overflows silently for the
// ranges media uses (hours at 1/90000). Conversion to seconds is lossy.
#pragma once

#include <cstdint>
#include <string>

namespace kit {

class MediaTime {
public:
    // The invalid time.
    constexpr MediaTime() = default;
    constexpr MediaTime(int64_t value, int32_t timescale)
        : m_value(value), m_timescale(timescale), m_flags(timescale > 0 ? Valid : 0) {}

    static constexpr MediaTime zero() { return MediaTime(0, 1); }
    static constexpr MediaTime invalid() { return MediaTime(); }
    static MediaTime indefinite();
    static MediaTime positiveInfinity();
    // Nearest time to `seconds` at `timescale` (rounding half away from zero).
    static MediaTime fromSeconds(double seconds, int32_t preferredTimescale);

    int64_t value() const { return m_value; }
    int32_t timescale() const { return m_timescale; }
    bool isValid() const { return (m_flags & Valid) != 0; }
    bool isIndefinite() const { return (m_flags & Indefinite) != 0; }
    bool isPositiveInfinity() const { return (m_flags & PositiveInfinity) != 0; }
    // Valid and a plain number (neither indefinite nor infinite).
    bool isNumeric() const { return isValid() && !isIndefinite() && !isPositiveInfinity(); }

    // Seconds as a double; NaN for invalid and indefinite, +inf for infinity.
    double seconds() const;
    // The same time at another timescale, rounded to nearest.
    MediaTime convertScale(int32_t timescale) const;

    MediaTime operator+(const MediaTime&) const;
    MediaTime operator-(const MediaTime&) const;
    MediaTime& operator+=(const MediaTime& other) { return *this = *this + other; }
    MediaTime& operator-=(const MediaTime& other) { return *this = *this - other; }
    MediaTime multiplied(double factor) const;

    // Orders numeric times by value; invalid and non-numeric times sort last.
    int compare(const MediaTime&) const;
    bool operator==(const MediaTime& other) const { return compare(other) == 0; }
    bool operator<(const MediaTime& other) const { return compare(other) < 0; }
    bool operator<=(const MediaTime& other) const { return compare(other) <= 0; }
    bool operator>(const MediaTime& other) const { return compare(other) > 0; }
    bool operator>=(const MediaTime& other) const { return compare(other) >= 0; }

    std::string description() const;

private:
    enum Flags : uint8_t { Valid = 1, Indefinite = 2, PositiveInfinity = 4 };
    int64_t m_value = 0;
    int32_t m_timescale = 0;
    uint8_t m_flags = 0;
};

MediaTime minTime(const MediaTime&, const MediaTime&);
MediaTime maxTime(const MediaTime&, const MediaTime&);

} // namespace kit
