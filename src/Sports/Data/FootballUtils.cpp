/*
 * Converts between service text and display text by reading a string into an instant and writing
 * that instant in another zone or format. toLocalTime and localizeMatchTime go from UTC to the
 * device zone, and toUTC goes the other way. DayTitler instead compares a day with three midnights
 * worked out when it is built.
 */
#include "Sports/Data/FootballUtils.h"

#include "kit/base/Calendar.h"
#include "kit/base/DateFormatter.h"
#include "kit/base/Log.h"
#include "kit/base/TimeZone.h"

#include <vector>

namespace {

// FootballDBModel::isUpcoming reads toLocalTime's result with the same pattern spelled out there,
// so the two must change together.
constexpr const char* dateTimeFormat = "yyyy-MM-dd HH:mm:ss";

std::vector<std::string> split(const std::string& text, char separator)
{
    // There is at least one part, and empty parts are kept: "a::b" gives "a", "" and "b", and
    // empty text gives one empty part. Callers can therefore use front() and back() unchecked.
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

} // namespace

kit::Date FootballUtils::dateValue(const std::string& text)
{
    return kit::DateFormatter::forThisThread(dateTimeFormat, kit::TimeZone::current()).date(text).value_or(kit::Date::now());
}

std::optional<kit::Json> FootballUtils::jsonDictionary(const std::string& text)
{
    auto value = kit::parseJson(text);
    if (!value) {
        KIT_LOG_ERROR() << "FootballUtils: malformed or too deeply nested JSON";
        return std::nullopt;
    }
    if (!value->is_object())
        return std::nullopt;
    return value;
}

std::string FootballUtils::shortTime(const std::string& text)
{
    auto parts = split(text, ':');
    if (parts.size() < 2)
        return text;
    return parts[0] + ":" + parts[1];
}

std::string FootballUtils::dayTitle(const std::string& text) { return DayTitler()(text); }

// The three midnights are fixed here, so a titler kept past midnight goes on labelling by the day
// it was made.
FootballUtils::DayTitler::DayTitler()
    : m_reader("yyyy-MM-dd")
    , m_nearDay("EEE MMM d")
    , m_otherDay("EEE, MMM d")
    , m_calendar(kit::Calendar::current())
{
    const kit::Date now = kit::Date::now();
    m_today = m_calendar.startOfDay(now);
    // Stepping by calendar day rather than by 24 hours keeps the result right when a clock change
    // makes a day shorter or longer.
    m_yesterday = m_calendar.startOfDay(m_calendar.adding(kit::CalendarUnit::Day, -1, now).value_or(now));
    m_tomorrow = m_calendar.startOfDay(m_calendar.adding(kit::CalendarUnit::Day, 1, now).value_or(now));
}

std::string FootballUtils::DayTitler::operator()(const std::string& text) const
{
    auto day = m_reader.date(text);
    if (!day)
        return text;
    // Both sides of the comparisons below are starts of day from the same calendar, which is why
    // plain equality works.
    const kit::Date midnight = m_calendar.startOfDay(*day);
    const char* label = nullptr;
    if (midnight == m_yesterday)
        label = "Yesterday, ";
    else if (midnight == m_today)
        label = "Today, ";
    else if (midnight == m_tomorrow)
        label = "Tomorrow, ";
    if (label)
        return label + m_nearDay.string(*day);
    return m_otherDay.string(*day);
}

std::string FootballUtils::toUTC(const std::string& text, const std::string& format)
{
    // The formatter is local because its zone and locale change below. Reading must come before
    // that change: at UTC+2, "21:45" is read as local time and written as "19:45".
    kit::DateFormatter formatter(format);
    auto instant = formatter.date(text);
    if (!instant)
        return text;
    // The text goes to the service, which reads fixed machine text whatever
    // the device's digits and calendar.
    formatter.setTimeZone(kit::TimeZone::utc());
    formatter.setLocale(kit::Locale::posix());
    return formatter.string(*instant);
}

std::string FootballUtils::toLocalTime(const std::string& text)
{
    auto instant = kit::DateFormatter::forThisThread(dateTimeFormat, kit::TimeZone::utc(), kit::Locale::posix()).date(text);
    if (!instant)
        return text;
    return kit::DateFormatter::forThisThread(dateTimeFormat, kit::TimeZone::current()).string(*instant);
}

// Call this once per match: the result overwrites the UTC input, so a second call would shift the
// time again.
void FootballUtils::localizeMatchTime(Match& match)
{
    if (!match.date_utc || !match.time_utc)
        return;
    std::string day = match.date_utc->empty() ? "2017-01-01" : *match.date_utc;
    std::string time = match.time_utc->empty() ? "00:00:00" : *match.time_utc;

    // Day and time are joined into one instant so that the day moves with the hour: at UTC-5,
    // "2024-06-02" and "01:00:00" become "2024-06-01" and "20:00:00".
    auto kickOff = kit::DateFormatter::forThisThread(dateTimeFormat, kit::TimeZone::utc(), kit::Locale::posix())
                       .date(day + " " + time)
                       .value_or(kit::Date::now());
    auto parts = split(kit::DateFormatter::forThisThread(dateTimeFormat, kit::TimeZone::current()).string(kickOff), ' ');
    match.date_utc = parts.front();
    match.time_utc = parts.back();
}
