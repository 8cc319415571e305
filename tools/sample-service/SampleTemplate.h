// SampleTemplate: turns the sample world's stored JSON into what a service
// would send right now.
//
// The stored files keep no calendar dates, so "today" always has matches.
// A moment is written as {"day": offset, "time": "HH:mm"} (local day and
// time, offset in days from today) or {"minutesAgo": n} / {"minutesAhead": n}
// (from now). Three markers inside any object are replaced by real members
// in the football service's formats (all UTC):
//   "@kickoff":    "date_utc" (yyyy-MM-dd), "time_utc" (HH:mm:ss), "start_play"
//   "@start_play": "start_play" (yyyy-MM-dd HH:mm:ss)
//   "@published":  "publish_time" (yyyy-MM-dd'T'HH:mm:ssZ)
// Every "{{service}}" inside a text becomes the service's base URL. A marker
// that cannot be read is dropped and its members stay absent; nothing throws.
#pragma once

#include "kit/base/Date.h"
#include "kit/base/Json.h"

#include <optional>
#include <string>

class SampleTemplate {
public:
    SampleTemplate(kit::Date now, std::string serviceBase);

    kit::Json render(const kit::Json& stored) const;
    // The instant a moment object names, nullopt when it names none.
    std::optional<kit::Date> moment(const kit::Json& when) const;

private:
    void renderObject(const kit::Json& stored, kit::Json& out) const;
    std::string renderText(const std::string& text) const;

    kit::Date m_now;
    std::string m_serviceBase;
};
