// IcuSupport: private glue between kit/base's date and text types and ICU.
//
// Only kit/base's .cpp files include this; public headers stay free of ICU.
// Converts text between UTF-8 and ICU strings, Date and ICU's UDate, and
// hands out the ICU zone behind a TimeZone (immutable, safe to share).
#pragma once

#include "kit/base/Date.h"
#include "kit/base/Locale.h"
#include "kit/base/TimeZone.h"

#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>

namespace kit::detail {

inline icu::UnicodeString toIcu(const std::string& text) { return icu::UnicodeString::fromUTF8(text); }

inline std::string toUtf8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

inline UDate toUDate(Date date) { return date.secondsSince1970 * 1000.0; }
inline Date fromUDate(UDate date) { return Date { date / 1000.0 }; }

inline icu::Locale toIcu(const Locale& locale) { return icu::Locale(locale.identifier().c_str()); }

struct TimeZoneAccess {
    static const icu::TimeZone& zone(const TimeZone& zone);
    // A fresh copy for ICU objects that adopt their zone.
    static icu::TimeZone* clone(const TimeZone& zone) { return TimeZoneAccess::zone(zone).clone(); }
};

} // namespace kit::detail
