/*
 * Converts instants to wall-clock fields and back, and does calendar arithmetic on ICU. Work on an
 * instant begins with calendarAt(), which gives a fresh ICU calendar set to it, or null when the
 * instant is not finite; callers turn that null into their own fallback result. components() and
 * date() are the two directions and translate between this class's numbering and ICU's. nextDate()
 * combines them with adding() and startOfDay() to search forward. The zone is the only state kept
 * between calls.
 */
#include "kit/base/Calendar.h"

#include "kit/base/IcuSupport.h"

#include <unicode/gregocal.h>

#include <cmath>
#include <memory>

namespace kit {

namespace {

std::unique_ptr<icu::Calendar> makeCalendar(const TimeZone& zone)
{
    UErrorCode status = U_ZERO_ERROR;
    // The ICU calendar takes ownership of the zone passed in, hence a clone.
    auto calendar = std::make_unique<icu::GregorianCalendar>(detail::TimeZoneAccess::clone(zone), detail::toIcu(Locale::current()), status);
    if (U_FAILURE(status))
        return nullptr;
    return calendar;
}

std::unique_ptr<icu::Calendar> calendarAt(const TimeZone& zone, Date date)
{
    if (!std::isfinite(date.secondsSince1970))
        return nullptr;
    auto calendar = makeCalendar(zone);
    if (!calendar)
        return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(detail::toUDate(date), status);
    return U_SUCCESS(status) ? std::move(calendar) : nullptr;
}

UCalendarDateFields field(CalendarUnit unit)
{
    switch (unit) {
    case CalendarUnit::Year: return UCAL_YEAR;
    case CalendarUnit::Month: return UCAL_MONTH;
    case CalendarUnit::Day: return UCAL_DATE;
    case CalendarUnit::Hour: return UCAL_HOUR_OF_DAY;
    case CalendarUnit::Minute: return UCAL_MINUTE;
    case CalendarUnit::Second: return UCAL_SECOND;
    }
    return UCAL_DATE;
}

int read(icu::Calendar& calendar, UCalendarDateFields f)
{
    UErrorCode status = U_ZERO_ERROR;
    int value = calendar.get(f, status);
    return U_SUCCESS(status) ? value : 0;
}

// Moves the calendar back to the first instant of its current minute.
std::optional<UDate> startOfMinute(icu::Calendar& calendar)
{
    // Both fields must go: 10:01:58.250 becomes 10:01:00.000, and leftover milliseconds would skew
    // the minute arithmetic built on this.
    calendar.set(UCAL_SECOND, 0);
    calendar.set(UCAL_MILLISECOND, 0);
    UErrorCode status = U_ZERO_ERROR;
    UDate time = calendar.getTime(status);
    return U_SUCCESS(status) ? std::optional<UDate>(time) : std::nullopt;
}

} // namespace

DateComponents Calendar::components(Date date) const
{
    auto calendar = calendarAt(m_zone, date);
    if (!calendar)
        return {};
    DateComponents result;
    int year = read(*calendar, UCAL_YEAR);
    // ICU counts BC years upward from 1; here they run on below 1, so 1 BC is 0 and 44 BC is -43.
    // date() undoes this, as it does the month shift from ICU's 0-based months.
    result.year = read(*calendar, UCAL_ERA) == icu::GregorianCalendar::BC ? 1 - year : year;
    result.month = read(*calendar, UCAL_MONTH) + 1;
    result.day = read(*calendar, UCAL_DATE);
    result.hour = read(*calendar, UCAL_HOUR_OF_DAY);
    result.minute = read(*calendar, UCAL_MINUTE);
    result.second = read(*calendar, UCAL_SECOND);
    result.nanosecond = read(*calendar, UCAL_MILLISECOND) * 1'000'000;
    result.weekday = read(*calendar, UCAL_DAY_OF_WEEK);
    return result;
}

int Calendar::component(CalendarUnit unit, Date date) const
{
    auto parts = components(date);
    switch (unit) {
    case CalendarUnit::Year: return parts.year.value_or(0);
    case CalendarUnit::Month: return parts.month.value_or(0);
    case CalendarUnit::Day: return parts.day.value_or(0);
    case CalendarUnit::Hour: return parts.hour.value_or(0);
    case CalendarUnit::Minute: return parts.minute.value_or(0);
    case CalendarUnit::Second: return parts.second.value_or(0);
    }
    return 0;
}

std::optional<Date> Calendar::date(const DateComponents& parts) const
{
    auto calendar = makeCalendar(m_zone);
    if (!calendar)
        return std::nullopt;
    // Strict: ICU then refuses out-of-range fields and skipped wall-clock times
    // instead of rolling them over.
    calendar->setLenient(false);
    // Drops the current time that a new calendar starts with, so unset fields fall back to ICU's
    // 1970 defaults.
    calendar->clear();
    if (parts.year) {
        if (*parts.year < 1) {
            calendar->set(UCAL_ERA, icu::GregorianCalendar::BC);
            calendar->set(UCAL_YEAR, 1 - *parts.year);
        } else {
            calendar->set(UCAL_ERA, icu::GregorianCalendar::AD);
            calendar->set(UCAL_YEAR, *parts.year);
        }
    }
    if (parts.month)
        calendar->set(UCAL_MONTH, *parts.month - 1);
    if (parts.day)
        calendar->set(UCAL_DATE, *parts.day);
    if (parts.hour)
        calendar->set(UCAL_HOUR_OF_DAY, *parts.hour);
    if (parts.minute)
        calendar->set(UCAL_MINUTE, *parts.minute);
    if (parts.second)
        calendar->set(UCAL_SECOND, *parts.second);
    if (parts.nanosecond) {
        // Checked by hand because the division would hide a bad value: -5 / 1'000'000 is 0, which
        // ICU would accept.
        if (*parts.nanosecond < 0 || *parts.nanosecond > 999'999'999)
            return std::nullopt;
        calendar->set(UCAL_MILLISECOND, *parts.nanosecond / 1'000'000);
    }
    UErrorCode status = U_ZERO_ERROR;
    UDate time = calendar->getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    // ICU may settle a skipped time silently; check the wall clock round-trips.
    if (parts.hour && component(CalendarUnit::Hour, detail::fromUDate(time)) != *parts.hour)
        return std::nullopt;
    return detail::fromUDate(time);
}

std::optional<Date> Calendar::adding(CalendarUnit unit, int amount, Date date) const
{
    auto calendar = calendarAt(m_zone, date);
    if (!calendar)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // ICU pins the day to the target month's length: 31 January plus one month is the last day of
    // February. A failed status makes the ICU calls after it do nothing, so one test covers both.
    calendar->add(field(unit), amount, status);
    UDate time = calendar->getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return detail::fromUDate(time);
}

std::optional<Date> Calendar::nextDate(Date after, const DateComponents& matching) const
{
    if (!std::isfinite(after.secondsSince1970))
        return std::nullopt;
    // Walk forward, at each step jumping to the start of the next unit that
    // can still match: a year, a month, a day, an hour, a minute or a second.
    Date candidate { std::floor(after.secondsSince1970) + 1 };
    auto startOfNext = [&](CalendarUnit unit, const DateComponents& now) -> std::optional<Date> {
        // Only Year and Month go on to use these fields; the smaller units return before that. For
        // Month, 2024-03-15 10:20:15 is cut to 2024-03-01 00:00:00, and adding one month gives
        // 2024-04-01.
        DateComponents start { now.year, now.month, now.day, now.hour, now.minute, now.second, {}, {} };
        switch (unit) {
        case CalendarUnit::Year: start.month = 1; [[fallthrough]];
        case CalendarUnit::Month: start.day = 1; [[fallthrough]];
        case CalendarUnit::Day: start.hour = 0; [[fallthrough]];
        case CalendarUnit::Hour: start.minute = 0; [[fallthrough]];
        case CalendarUnit::Minute: start.second = 0; [[fallthrough]];
        case CalendarUnit::Second: break;
        }
        // Elapsed time for hours and below, so a daylight-saving change
        // cannot loop the walk.
        switch (unit) {
        // 10:20:15 loses 20 minutes and 15 seconds, then gains 3600 seconds, giving 11:00:00.
        case CalendarUnit::Hour: return Date { candidate.secondsSince1970 - *now.minute * 60 - *now.second + 3600 };
        case CalendarUnit::Minute: return Date { candidate.secondsSince1970 - *now.second + 60 };
        case CalendarUnit::Second: return Date { candidate.secondsSince1970 + 1 };
        default: break;
        }
        if (unit == CalendarUnit::Day)
            return adding(CalendarUnit::Day, 1, startOfDay(candidate));
        auto begin = date(start);
        if (!begin)
            begin = startOfDay(candidate);
        return adding(unit, 1, *begin);
    };
    // The bound ends searches that can't succeed. For 30 February a common year costs 28 day steps
    // in February and 11 month steps, 39 in all, so 5000 steps cover roughly 127 years.
    for (int step = 0; step < 5000; ++step) {
        auto now = components(candidate);
        if (!now.year)
            return std::nullopt;
        // Fields are tested from largest to smallest, since a jump in one resets those below it.
        // After 15 May 10:20:15, asking for hour 9 and minute 0, the walk starts at 10:20:16,
        // jumps to 11:00:00 and goes on by hours to 09:00:00 on 16 May. Hour and minute match
        // there, and the unset second is not tested.
        std::optional<Date> next;
        if (matching.year && *now.year != *matching.year) {
            if (*now.year > *matching.year)
                return std::nullopt;
            // Jumps straight to 1 January of the wanted year instead of stepping through the years
            // between.
            next = date(DateComponents { matching.year, 1, 1, 0, 0, 0, {}, {} });
            if (!next)
                next = startOfNext(CalendarUnit::Year, now);
        } else if (matching.month && *now.month != *matching.month) {
            next = startOfNext(CalendarUnit::Month, now);
        } else if ((matching.day && *now.day != *matching.day) || (matching.weekday && *now.weekday != *matching.weekday)) {
            next = startOfNext(CalendarUnit::Day, now);
        } else if (matching.hour && *now.hour != *matching.hour) {
            next = startOfNext(CalendarUnit::Hour, now);
        } else if (matching.minute && *now.minute != *matching.minute) {
            next = startOfNext(CalendarUnit::Minute, now);
        } else if (matching.second && *now.second != *matching.second) {
            next = startOfNext(CalendarUnit::Second, now);
        } else {
            return candidate;
        }
        // Each step must move forward, or the walk could repeat itself until the bound.
        if (!next || *next <= candidate)
            return std::nullopt;
        candidate = *next;
    }
    return std::nullopt;
}

Date Calendar::startOfDay(Date date) const
{
    auto calendar = calendarAt(m_zone, date);
    if (!calendar)
        return date;
    UErrorCode status = U_ZERO_ERROR;
    // The extended year is one signed count across both eras, so the era need not be carried over
    // clear().
    int year = calendar->get(UCAL_EXTENDED_YEAR, status);
    int month = calendar->get(UCAL_MONTH, status);
    int day = calendar->get(UCAL_DATE, status);
    calendar->clear();
    calendar->set(UCAL_EXTENDED_YEAR, year);
    calendar->set(UCAL_MONTH, month);
    calendar->set(UCAL_DATE, day);
    // A day that begins inside a daylight-saving gap starts at the first
    // instant after it, which is what ICU's lenient resolution yields.
    UDate time = calendar->getTime(status);
    return U_SUCCESS(status) ? detail::fromUDate(time) : date;
}

bool Calendar::isSameDay(Date first, Date second) const
{
    auto a = components(first), b = components(second);
    // The a.year test is needed because two instants that are not finite both give empty fields,
    // which would compare equal.
    return a.year && a.year == b.year && a.month == b.month && a.day == b.day;
}

bool Calendar::isDateInToday(Date date) const { return isSameDay(date, Date::now()); }

bool Calendar::isDateInYesterday(Date date) const
{
    // A calendar day, not 24 hours: at 23:30 on a 25-hour day, 24 hours earlier is 00:30 of the
    // same day.
    auto yesterday = adding(CalendarUnit::Day, -1, Date::now());
    return yesterday && isSameDay(date, *yesterday);
}

bool Calendar::isDateInTomorrow(Date date) const
{
    auto tomorrow = adding(CalendarUnit::Day, 1, Date::now());
    return tomorrow && isSameDay(date, *tomorrow);
}

std::optional<long long> Calendar::difference(CalendarUnit unit, Date from, Date to) const
{
    if (!std::isfinite(to.secondsSince1970))
        return std::nullopt;
    auto calendar = calendarAt(m_zone, from);
    if (!calendar)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // Days follow the wall clock, so noon to noon over a spring change is 1 although only 23 hours
    // pass. The call also moves the calendar toward the target, so a second difference needs a
    // fresh one.
    long long result = calendar->fieldDifference(detail::toUDate(to), field(unit), status);
    if (U_FAILURE(status))
        return std::nullopt;
    return result;
}

// A failed difference also comes out as 0, the same as less than one unit; the minute and day
// counts below do likewise.
long long Calendar::wholeHoursBetween(Date from, Date to) const { return difference(CalendarUnit::Hour, from, to).value_or(0); }

long long Calendar::wholeMinutesBetween(Date from, Date to) const { return difference(CalendarUnit::Minute, from, to).value_or(0); }

long long Calendar::wholeDaysBetween(Date from, Date to) const { return difference(CalendarUnit::Day, from, to).value_or(0); }

std::optional<long long> Calendar::minuteOrdinalInEra(Date date) const
{
    auto calendar = calendarAt(m_zone, date);
    if (!calendar)
        return std::nullopt;
    auto minuteStart = startOfMinute(*calendar);
    auto eraStart = makeCalendar(m_zone);
    if (!minuteStart || !eraStart)
        return std::nullopt;
    eraStart->clear();
    eraStart->set(UCAL_ERA, read(*calendar, UCAL_ERA));
    eraStart->set(UCAL_YEAR, 1);
    UErrorCode status = U_ZERO_ERROR;
    UDate start = eraStart->getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    // ICU times are in milliseconds, 60000 to the minute, and the added 1 makes the count start at
    // 1: 00:05 on 1 January of 1 AD gives 5 + 1 = 6.
    return std::llround((*minuteStart - start) / 60000.0) + 1;
}

long long Calendar::minuteBoundariesBetween(Date earlier, Date later) const
{
    auto first = calendarAt(m_zone, earlier);
    auto second = calendarAt(m_zone, later);
    if (!first || !second)
        return 0;
    // Cutting both to their minute first is what counts boundaries: 10:00:50 to 10:03:10 becomes
    // 10:00 to 10:03 and gives 3, though only 2 whole minutes elapse.
    auto a = startOfMinute(*first), b = startOfMinute(*second);
    if (!a || !b)
        return 0;
    return std::llround((*b - *a) / 60000.0);
}

} // namespace kit
