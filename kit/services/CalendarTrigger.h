// CalendarTrigger: when a local notification fires, as wall-clock fields.
//
// The trigger matches every second whose fields equal the set ones in the
// current calendar (the device zone at the time of asking). A repeating
// trigger fires at each match; a one-shot trigger only at the first. Fields
// that name one moment (a year among them) fire once even when repeating.
#pragma once

#include "kit/base/Calendar.h"
#include "kit/base/Json.h"

#include <optional>

namespace kit {

struct CalendarTrigger {
    DateComponents dateComponents;
    bool repeats = false;

    // The first firing after `after`, or nullopt when none comes.
    std::optional<Date> nextTriggerDate(Date after = Date::now()) const;

    Json toJson() const;
    static std::optional<CalendarTrigger> fromJson(const Json&);
};

} // namespace kit
