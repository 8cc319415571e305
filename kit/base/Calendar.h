// Calendar: the Gregorian calendar in one time zone, on ICU.
//
// Splits instants into wall-clock components and back, adds calendar units
// (adding a day keeps the wall-clock time across a daylight-saving change;
// adding hours adds elapsed time), finds the start of a day and counts whole
// units between instants. "Today" is the day of kit::clock() in the
// calendar's zone, so tests on a ManualClock see the day they set.
//
// A cheap value; each call builds its own ICU calendar, so one Calendar may
// be used from several threads. Instants that are not finite give empty
// components, nullopt or 0, never a crash.
#pragma once

#include "kit/base/Date.h"
#include "kit/base/TimeZone.h"

#include <optional>

namespace kit {

struct DateComponents {
    std::optional<int> year;
    std::optional<int> month;      // 1 … 12
    std::optional<int> day;        // 1 … 31
    std::optional<int> hour;       // 0 … 23
    std::optional<int> minute;
    std::optional<int> second;
    std::optional<int> nanosecond; // millisecond precision
    std::optional<int> weekday;    // 1 = Sunday … 7 = Saturday; ignored by Calendar::date()

    bool operator==(const DateComponents&) const = default;
};

enum class CalendarUnit { Year, Month, Day, Hour, Minute, Second };

class Calendar {
public:
    // The Gregorian calendar in the device zone at the time of the call.
    static Calendar current() { return Calendar(TimeZone::current()); }
    explicit Calendar(TimeZone zone) : m_zone(std::move(zone)) { }

    const TimeZone& timeZone() const { return m_zone; }
    void setTimeZone(TimeZone zone) { m_zone = std::move(zone); }

    // Every component of `date` in this calendar's zone.
    DateComponents components(Date date) const;
    // One component; 0 for an instant that is not finite.
    int component(CalendarUnit unit, Date date) const;

    // The instant of the given components; absent fields take 1970-01-01
    // 00:00:00. nullopt when a field is out of range (month 13, 30 February,
    // hour 24) or the wall-clock time does not exist (skipped by daylight saving).
    std::optional<Date> date(const DateComponents& components) const;

    // `amount` units after (or, negative, before) `date`.
    std::optional<Date> adding(CalendarUnit unit, int amount, Date date) const;

    Date startOfDay(Date date) const;
    bool isSameDay(Date first, Date second) const;
    bool isDateInToday(Date date) const;
    bool isDateInYesterday(Date date) const;
    bool isDateInTomorrow(Date date) const;

    // Elapsed whole units from `from` to `to`, cut toward zero (negative
    // when `to` is earlier): 10:00:59 to 10:01:58 is 0 minutes.
    long long wholeHoursBetween(Date from, Date to) const;
    long long wholeMinutesBetween(Date from, Date to) const;
    long long wholeDaysBetween(Date from, Date to) const;

    // The ordinal (1-based) of the minute holding `date` within the era.
    std::optional<long long> minuteOrdinalInEra(Date date) const;

    // The first whole second after `after` whose wall-clock fields equal every
    // field set in `matching` (year, month, day, hour, minute, second and
    // weekday; nanosecond is ignored). nullopt when no such second comes, as
    // for a past year or 30 February, within a bounded search of about a
    // century. Wall-clock times skipped by daylight saving never match.
    std::optional<Date> nextDate(Date after, const DateComponents& matching) const;
    // Minute boundaries crossed from `earlier` to `later`: the difference of
    // their minute ordinals, so 10:00:59 to 10:01:00 is 1. 0 when either
    // instant is not finite; negative when `later` is earlier.
    long long minuteBoundariesBetween(Date earlier, Date later) const;

private:
    std::optional<long long> difference(CalendarUnit unit, Date from, Date to) const;
    TimeZone m_zone;
};

} // namespace kit
