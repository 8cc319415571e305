/*
 * Does the arithmetic of rational times. Sums and differences first bring both sides to a common
 * timescale, while comparison multiplies crosswise and so rounds nothing. The special times carry
 * flags with a timescale of 0, so each operation must sort them out before it divides or rescales.
 */
#include "kit/media/MediaTime.h"

#include <cmath>
#include <limits>
#include <numeric>

namespace kit {

namespace {

// value × to / from, rounded to nearest, through 128-bit arithmetic.
int64_t rescale(int64_t value, int64_t to, int64_t from)
{
    // Division cuts toward zero, so half the divisor is added with the product's sign: 1/2 at
    // scale 1 becomes (1 + 1) / 2 = 1, and -1/2 becomes -1.
    __int128 product = static_cast<__int128>(value) * to;
    __int128 half = from / 2;
    __int128 result = product >= 0 ? (product + half) / from : (product - half) / from;
    return static_cast<int64_t>(result);
}

// The least common multiple lets both sides convert exactly: 600 and 44100 meet at 88200. When it
// does not fit 32 bits the larger scale is used, and the other side may be rounded.
int32_t commonScale(int32_t a, int32_t b)
{
    int64_t lcm = std::lcm<int64_t, int64_t>(a, b);
    if (lcm <= std::numeric_limits<int32_t>::max())
        return static_cast<int32_t>(lcm);
    return std::max(a, b);
}

} // namespace

MediaTime MediaTime::indefinite()
{
    MediaTime time;
    time.m_flags = Valid | Indefinite;
    return time;
}

MediaTime MediaTime::positiveInfinity()
{
    MediaTime time;
    time.m_flags = Valid | PositiveInfinity;
    return time;
}

MediaTime MediaTime::fromSeconds(double seconds, int32_t preferredTimescale)
{
    if (std::isnan(seconds) || preferredTimescale <= 0)
        return invalid();
    // There is no negative infinity among the times, so it becomes invalid.
    if (std::isinf(seconds))
        return seconds > 0 ? positiveInfinity() : invalid();
    return MediaTime(static_cast<int64_t>(std::llround(seconds * preferredTimescale)), preferredTimescale);
}

double MediaTime::seconds() const
{
    if (!isValid() || isIndefinite())
        return std::numeric_limits<double>::quiet_NaN();
    if (isPositiveInfinity())
        return std::numeric_limits<double>::infinity();
    return static_cast<double>(m_value) / m_timescale;
}

MediaTime MediaTime::convertScale(int32_t timescale) const
{
    if (!isNumeric() || timescale <= 0)
        return timescale <= 0 ? invalid() : *this;
    return MediaTime(rescale(m_value, timescale, m_timescale), timescale);
}

MediaTime MediaTime::operator+(const MediaTime& other) const
{
    if (!isValid() || !other.isValid())
        return invalid();
    if (isIndefinite() || other.isIndefinite())
        return indefinite();
    if (isPositiveInfinity() || other.isPositiveInfinity())
        return positiveInfinity();
    int32_t scale = commonScale(m_timescale, other.m_timescale);
    return MediaTime(convertScale(scale).m_value + other.convertScale(scale).m_value, scale);
}

MediaTime MediaTime::operator-(const MediaTime& other) const
{
    if (!isValid() || !other.isValid())
        return invalid();
    if (isIndefinite() || other.isIndefinite())
        return indefinite();
    // Even infinity minus infinity ends here, which is why this test precedes the next.
    if (other.isPositiveInfinity())
        return invalid();
    if (isPositiveInfinity())
        return positiveInfinity();
    int32_t scale = commonScale(m_timescale, other.m_timescale);
    return MediaTime(convertScale(scale).m_value - other.convertScale(scale).m_value, scale);
}

// The timescale stays, so the result is rounded to it: 1/600 times 0.4 gives 0/600.
MediaTime MediaTime::multiplied(double factor) const
{
    if (!isNumeric())
        return *this;
    return MediaTime(static_cast<int64_t>(std::llround(static_cast<double>(m_value) * factor)), m_timescale);
}

int MediaTime::compare(const MediaTime& other) const
{
    // Numeric times come first, then infinity, indefinite and invalid. Two times of the same
    // special kind are equal, so invalid == invalid holds, unlike NaN.
    auto rank = [](const MediaTime& t) { return !t.isValid() ? 3 : t.isIndefinite() ? 2 : t.isPositiveInfinity() ? 1 : 0; };
    int a = rank(*this), b = rank(other);
    if (a != 0 || b != 0)
        return a < b ? -1 : a > b ? 1 : 0;
    // Numeric timescales are positive, so the order survives: 1/2 and 300/600 both give 600. The
    // products can need more than 64 bits.
    __int128 left = static_cast<__int128>(m_value) * other.m_timescale;
    __int128 right = static_cast<__int128>(other.m_value) * m_timescale;
    return left < right ? -1 : left > right ? 1 : 0;
}

std::string MediaTime::description() const
{
    if (!isValid())
        return "invalid";
    if (isIndefinite())
        return "indefinite";
    if (isPositiveInfinity())
        return "+infinity";
    return std::to_string(m_value) + "/" + std::to_string(m_timescale) + " = " + std::to_string(seconds());
}

// Invalid sorts last, so minTime prefers a numeric time and maxTime the invalid one; on a tie both
// return a.
MediaTime minTime(const MediaTime& a, const MediaTime& b) { return b < a ? b : a; }
MediaTime maxTime(const MediaTime& a, const MediaTime& b) { return b > a ? b : a; }

} // namespace kit
