/*
 * Wraps ICU zones in shared immutable Impl objects, so copying a TimeZone copies only a pointer.
 * Where a zone is looked up or detected, ICU's unknown zone becomes nullopt or UTC instead of
 * being wrapped. The changing state is s_current, guarded by s_mutex and filled by current() when
 * empty.
 */
#include "kit/base/TimeZone.h"

#include "kit/base/IcuSupport.h"

#include <unicode/smpdtfmt.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace kit {

struct TimeZone::Impl {
    std::unique_ptr<icu::TimeZone> zone;
    std::string identifier;
};

namespace {

std::mutex s_mutex;
std::optional<TimeZone> s_current;

// ICU answers a name it does not know with a zone of the ID "Etc/Unknown", not with null, so
// callers check for both.
bool isUnknown(const icu::TimeZone& zone)
{
    icu::UnicodeString id;
    zone.getID(id);
    return id == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID);
}

} // namespace

TimeZone::TimeZone(std::shared_ptr<const Impl> impl) : m_impl(std::move(impl)) { }

const icu::TimeZone& detail::TimeZoneAccess::zone(const TimeZone& zone) { return *zone.m_impl->zone; }

TimeZone TimeZone::current()
{
    std::lock_guard lock(s_mutex);
    if (!s_current) {
        std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
        if (host && !isUnknown(*host)) {
            icu::UnicodeString id;
            host->getID(id);
            s_current = TimeZone(std::make_shared<const Impl>(Impl { std::move(host), detail::toUtf8(id) }));
        } else {
            // utc() must never take s_mutex, which is held here.
            s_current = utc();
        }
    }
    return *s_current;
}

void TimeZone::setCurrent(std::optional<TimeZone> zone)
{
    std::lock_guard lock(s_mutex);
    s_current = std::move(zone);
}

TimeZone TimeZone::utc()
{
    static const TimeZone zone(std::make_shared<const Impl>(Impl { std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone("UTC")), "UTC" }));
    return zone;
}

std::optional<TimeZone> TimeZone::named(const std::string& identifier)
{
    if (identifier.empty())
        return std::nullopt;
    // Both names share the zone whose identifier is "UTC", so they compare equal; other names keep
    // the spelling asked for.
    if (identifier == "UTC" || identifier == "GMT")
        return utc();
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(detail::toIcu(identifier)));
    if (!zone || isUnknown(*zone))
        return std::nullopt;
    return TimeZone(std::make_shared<const Impl>(Impl { std::move(zone), identifier }));
}

std::optional<TimeZone> TimeZone::fromSecondsFromGMT(int seconds)
{
    // Checking the range first also keeps INT_MIN away from std::abs and the name within its
    // buffer: "GMT+18:00" is nine characters.
    if (seconds < -18 * 3600 || seconds > 18 * 3600)
        return std::nullopt;
    if (seconds == 0)
        return utc();
    // ICU's custom zones ("GMT+07:00") carry no daylight saving, like a fixed offset must.
    int minutes = std::abs(seconds) / 60;
    char name[16];
    // The sign is written apart from the digits: -12600 is 210 minutes, giving "GMT-03:30".
    std::snprintf(name, sizeof name, "GMT%c%02d:%02d", seconds < 0 ? '-' : '+', minutes / 60, minutes % 60);
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(name));
    if (!zone || isUnknown(*zone))
        return std::nullopt;
    icu::UnicodeString id;
    zone->getID(id);
    return TimeZone(std::make_shared<const Impl>(Impl { std::move(zone), detail::toUtf8(id) }));
}

const std::string& TimeZone::identifier() const { return m_impl->identifier; }

int TimeZone::secondsFromGMT(Date date) const
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t raw = 0, dst = 0;
    // `false` says the date is in GMT, not local time. Offsets come in milliseconds: New York in
    // summer has raw -18000000 and dst 3600000, together -14400 seconds.
    m_impl->zone->getOffset(detail::toUDate(date), false, raw, dst, status);
    if (U_FAILURE(status))
        return m_impl->zone->getRawOffset() / 1000;
    return (raw + dst) / 1000;
}

bool TimeZone::isDaylightSavingTime(Date date) const
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t raw = 0, dst = 0;
    m_impl->zone->getOffset(detail::toUDate(date), false, raw, dst, status);
    return U_SUCCESS(status) && dst != 0;
}

std::optional<std::string> TimeZone::abbreviation(Date date) const
{
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(icu::UnicodeString("zzz"), detail::toIcu(Locale::current()), status);
    if (U_FAILURE(status))
        return std::nullopt;
    // The formatter deletes the zone it adopts, so it gets a clone rather than the shared one.
    format.adoptTimeZone(m_impl->zone->clone());
    icu::UnicodeString text;
    format.format(detail::toUDate(date), text);
    if (text.isEmpty())
        return std::nullopt;
    return detail::toUtf8(text);
}

} // namespace kit
