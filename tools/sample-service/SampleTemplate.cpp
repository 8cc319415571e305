/*
 * Rebuilds a stored JSON tree as a new one with dates and addresses filled in. render() walks down
 * through arrays and objects; texts get the service address, while date markers go through
 * moment() and come back as formatted text. One instance keeps the instant and address given at
 * construction, so the dates in a reply are all measured from the same moment. The local calendar
 * decides which day is meant, and the result is written in UTC.
 */
#include "tools/sample-service/SampleTemplate.h"

#include "kit/base/Calendar.h"
#include "kit/base/DateFormatter.h"
#include "kit/base/Locale.h"
#include "kit/base/TimeZone.h"

#include <cmath>

namespace {

constexpr std::string_view servicePlaceholder = "{{service}}";

// The fixed locale and zone keep the machine's own settings out of the text, which parsers expect
// in one exact form.
std::string utcText(kit::Date date, const char* pattern)
{
    kit::DateFormatter formatter(pattern);
    formatter.setLocale(kit::Locale::posix());
    formatter.setTimeZone(kit::TimeZone::utc());
    return formatter.string(date);
}

// A text or a number with a fraction counts as absent, so a badly typed offset makes the moment
// unreadable instead of being rounded.
std::optional<int> integerMember(const kit::Json& object, const char* key)
{
    auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer())
        return std::nullopt;
    return found->get<int>();
}

} // namespace

SampleTemplate::SampleTemplate(kit::Date now, std::string serviceBase)
    : m_now(now)
    , m_serviceBase(std::move(serviceBase))
{
}

// The forms are tried in order: "minutesAgo" wins over "minutesAhead", and both win over "day"
// with "time".
std::optional<kit::Date> SampleTemplate::moment(const kit::Json& when) const
{
    if (!when.is_object())
        return std::nullopt;
    // Kick-offs fall on whole minutes.
    auto wholeMinute = kit::Date::fromSeconds(std::floor(m_now.secondsSince1970 / 60) * 60);
    if (auto ago = integerMember(when, "minutesAgo"))
        return wholeMinute.addingTimeInterval(-60.0 * *ago);
    if (auto ahead = integerMember(when, "minutesAhead"))
        return wholeMinute.addingTimeInterval(60.0 * *ahead);

    auto day = integerMember(when, "day");
    auto time = when.find("time");
    if (!day || time == when.end() || !time->is_string())
        return std::nullopt;
    // The text is parsed in UTC and its parts are read back in UTC below, so "19:30" gives 19 and
    // 30 whatever the local zone is.
    kit::DateFormatter clock("HH:mm");
    clock.setLocale(kit::Locale::posix());
    clock.setTimeZone(kit::TimeZone::utc());
    auto timeOfDay = clock.date(time->get<std::string>());
    if (!timeOfDay)
        return std::nullopt;
    auto calendar = kit::Calendar::current();
    // For {"day": -1, "time": "19:30"} this is the start of yesterday in local time; 19 hours and
    // then 30 minutes are added to it.
    auto midnight = calendar.adding(kit::CalendarUnit::Day, *day, calendar.startOfDay(m_now));
    if (!midnight)
        return std::nullopt;
    auto utcCalendar = kit::Calendar(kit::TimeZone::utc());
    auto hour = utcCalendar.component(kit::CalendarUnit::Hour, *timeOfDay);
    auto minute = utcCalendar.component(kit::CalendarUnit::Minute, *timeOfDay);
    // Through the calendar rather than by seconds, so a daylight-saving day
    // still gives the wall-clock time asked for.
    auto withHour = calendar.adding(kit::CalendarUnit::Hour, hour, *midnight);
    if (!withHour)
        return std::nullopt;
    return calendar.adding(kit::CalendarUnit::Minute, minute, *withHour);
}

kit::Json SampleTemplate::render(const kit::Json& stored) const
{
    if (stored.is_string())
        return renderText(stored.get<std::string>());
    if (stored.is_array()) {
        kit::Json out = kit::Json::array();
        for (const auto& element : stored)
            out.push_back(render(element));
        return out;
    }
    if (stored.is_object()) {
        kit::Json out = kit::Json::object();
        renderObject(stored, out);
        return out;
    }
    return stored;
}

void SampleTemplate::renderObject(const kit::Json& stored, kit::Json& out) const
{
    for (const auto& [key, value] : stored.items()) {
        // One marker can expand to several members, so it is handled here, where the enclosing
        // object is at hand, and not in render().
        if (key == "@kickoff" || key == "@start_play" || key == "@published") {
            auto date = moment(value);
            if (!date)
                continue;
            if (key == "@kickoff") {
                out["date_utc"] = utcText(*date, "yyyy-MM-dd");
                out["time_utc"] = utcText(*date, "HH:mm:ss");
                out["start_play"] = utcText(*date, "yyyy-MM-dd HH:mm:ss");
            } else if (key == "@start_play") {
                out["start_play"] = utcText(*date, "yyyy-MM-dd HH:mm:ss");
            } else {
                out["publish_time"] = utcText(*date, "yyyy-MM-dd'T'HH:mm:ssZ");
            }
            continue;
        }
        out[key] = render(value);
    }
}

// The search resumes behind each placeholder in the source text, so an inserted address is not
// itself searched.
std::string SampleTemplate::renderText(const std::string& text) const
{
    std::string result;
    size_t from = 0;
    while (true) {
        auto found = text.find(servicePlaceholder, from);
        if (found == std::string::npos)
            break;
        result.append(text, from, found - from);
        result += m_serviceBase;
        from = found + servicePlaceholder.size();
    }
    result.append(text, from);
    return result;
}
