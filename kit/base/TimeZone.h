// TimeZone: a named set of rules turning instants into wall-clock time.
//
// A cheap, immutable value (zones are shared, never changed), safe to pass
// between threads. Zones come from the device (current(), which tests and the
// app may replace with setCurrent()), UTC, an IANA name ("America/New_York")
// or a fixed offset from GMT. Rules are ICU's tz data; nothing here computes
// calendar arithmetic by hand.
#pragma once

#include "kit/base/Date.h"

#include <memory>
#include <optional>
#include <string>

namespace kit {

namespace detail { struct TimeZoneAccess; }

class TimeZone {
public:
    // The device zone: the one set with setCurrent(), else the host's
    // (TZ or /etc/localtime), else UTC.
    static TimeZone current();
    // Replaces the device zone; nullopt goes back to the host's zone.
    static void setCurrent(std::optional<TimeZone>);

    static TimeZone utc();
    // An IANA zone name or "UTC"/"GMT"; nullopt for a name ICU does not know.
    static std::optional<TimeZone> named(const std::string& identifier);
    // A fixed zone; nullopt beyond ±18 hours.
    static std::optional<TimeZone> fromSecondsFromGMT(int seconds);

    const std::string& identifier() const;
    // Offset from GMT in force at `date`, daylight saving included.
    int secondsFromGMT(Date date) const;
    bool isDaylightSavingTime(Date date) const;
    // The short name at `date` in the device locale ("EST", "GMT+7", "UTC");
    // nullopt when ICU has none.
    std::optional<std::string> abbreviation(Date date) const;

    bool operator==(const TimeZone& other) const { return identifier() == other.identifier(); }

private:
    struct Impl;
    explicit TimeZone(std::shared_ptr<const Impl>);
    friend struct detail::TimeZoneAccess;
    std::shared_ptr<const Impl> m_impl;
};

} // namespace kit
