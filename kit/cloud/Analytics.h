// Analytics: the app's event logger.
//
// logEvent() appends one JSON line {"name", "parameters", "time"} to
// Library/Analytics/events.jsonl under the app home and hands the event to
// every registered sink. Sinks are held weakly: a sink that goes away stops
// receiving. No event leaves the device; there is no analytics service here.
// Safe to call from any thread; sinks are called on the calling thread.
#pragma once

#include "kit/base/Json.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kit {

struct AnalyticsEvent {
    std::string name;
    Json parameters = Json::object();
    double time = 0; // kit::clock() seconds
};

class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void record(const AnalyticsEvent&) = 0;
};

class Analytics {
public:
    // `parameters` should be an object; anything else is logged as {}.
    static void logEvent(const std::string& name, const Json& parameters = Json::object());
    static void addSink(const std::shared_ptr<AnalyticsSink>&);
    static void removeAllSinks();
    static std::filesystem::path logFile();
};

} // namespace kit
