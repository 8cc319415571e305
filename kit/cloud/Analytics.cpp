/*
 * Appends events to a JSON Lines file and passes each one on to the registered sinks. One mutex
 * guards both the file append and the process-wide sink list, so lines from several threads do not
 * interleave. Sinks are called only after that mutex is released.
 */
#include "kit/cloud/Analytics.h"

#include "kit/base/AppPaths.h"
#include "kit/base/Clock.h"
#include "kit/base/Log.h"

#include <fstream>
#include <mutex>

namespace kit {

namespace {
std::mutex& analyticsMutex()
{
    static std::mutex mutex;
    return mutex;
}
std::vector<std::weak_ptr<AnalyticsSink>>& sinks()
{
    static std::vector<std::weak_ptr<AnalyticsSink>> list;
    return list;
}
}

std::filesystem::path Analytics::logFile() { return AppPaths::library() / "Analytics" / "events.jsonl"; }

void Analytics::logEvent(const std::string& name, const Json& parameters)
{
    AnalyticsEvent event { name, parameters.is_object() ? parameters : Json::object(), clock().now() };
    std::vector<std::shared_ptr<AnalyticsSink>> receivers;
    {
        std::lock_guard lock(analyticsMutex());
        auto file = logFile();
        std::error_code error;
        std::filesystem::create_directories(file.parent_path(), error);
        std::ofstream out(file, std::ios::app);
        Json line = { { "name", event.name }, { "parameters", event.parameters }, { "time", event.time } };
        // The replace handler swaps invalid UTF-8 for a substitute character; the default handler
        // would throw out of logEvent().
        out << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
        if (!out)
            KIT_LOG_ERROR() << "kit/cloud: could not append to the analytics log";
        auto& list = sinks();
        // Expired sinks are dropped here, on the next event, since nothing tells the list when a
        // sink dies.
        std::erase_if(list, [](const auto& sink) { return sink.expired(); });
        for (auto& sink : list) {
            if (auto receiver = sink.lock())
                receivers.push_back(std::move(receiver));
        }
    }
    // With the mutex free, a sink may itself call logEvent() or addSink() without deadlocking.
    for (auto& receiver : receivers)
        receiver->record(event);
}

void Analytics::addSink(const std::shared_ptr<AnalyticsSink>& sink)
{
    std::lock_guard lock(analyticsMutex());
    sinks().push_back(sink);
}

void Analytics::removeAllSinks()
{
    std::lock_guard lock(analyticsMutex());
    sinks().clear();
}

} // namespace kit
