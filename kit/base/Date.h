// Date: a point in time as seconds since 1970-01-01 00:00:00 UTC.
//
// Date::now() reads kit::clock(), so tests on a ManualClock see the time they
// set. Calendars, zones and formatting live in Calendar.h and DateFormatter.h.
#pragma once

#include <compare>

namespace kit {

struct Date {
    double secondsSince1970 = 0;

    static Date now();
    static Date fromSeconds(double s) { return Date { s }; }

    Date addingTimeInterval(double seconds) const { return Date { secondsSince1970 + seconds }; }
    double timeIntervalSince(Date other) const { return secondsSince1970 - other.secondsSince1970; }
    double timeIntervalSinceNow() const;

    auto operator<=>(const Date&) const = default;
};

} // namespace kit
