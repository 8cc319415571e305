// AnaEvent: logs one user action as the analytics event "select_content".
//
// Every screen reports what the user does through this one call, with the
// action name (see Core/AnalyticsActions.h) as the event's "content_type".
// Nothing is logged while the settings turn user tracking off; the flag is
// read at each call, so a settings document applied later takes effect from
// then on. Returns the action name either way. Main queue only.
#pragma once

#include <string>

class AnaEvent {
public:
    static constexpr const char* eventName = "select_content";
    static constexpr const char* contentTypeParameter = "content_type";

    static std::string logEvent(const std::string& actionName);
};
