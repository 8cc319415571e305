/*
 * Keeps one process-wide failure handler behind a mutex and a per-thread count that mutes drop
 * checks; scoped objects change each and put it back.
 */
#include "kit/base/Checks.h"

#include "kit/base/Log.h"

#include <cstdlib>
#include <mutex>
#include <utility>

namespace kit {

namespace {
std::mutex g_handlerMutex;
CheckFailureHandler g_handler;
}

void checkFailed(const std::string& message, const char* file, int line)
{
    CheckFailureHandler handler;
    {
        std::lock_guard lock(g_handlerMutex);
        // Copied so the call runs unlocked: a handler that fails a check itself would otherwise
        // lock this mutex twice.
        handler = g_handler;
    }
    std::string text = std::string(file) + ":" + std::to_string(line) + ": check failed: " + message;
    if (handler) {
        handler(text);
        return;
    }
    KIT_LOG_ERROR() << text;
    std::abort();
}

ScopedCheckFailureHandler::ScopedCheckFailureHandler(CheckFailureHandler handler)
{
    std::lock_guard lock(g_handlerMutex);
    m_previous = std::exchange(g_handler, std::move(handler));
}

ScopedCheckFailureHandler::~ScopedCheckFailureHandler()
{
    std::lock_guard lock(g_handlerMutex);
    // Nested scopes must end in reverse order, or an older handler replaces a newer one.
    g_handler = std::move(m_previous);
}

namespace detail {
namespace {
thread_local int t_dropChecksOff = 0;
}
ScopedDropChecksOff::ScopedDropChecksOff() { ++t_dropChecksOff; }
ScopedDropChecksOff::~ScopedDropChecksOff() { --t_dropChecksOff; }
bool dropChecksOff() { return t_dropChecksOff > 0; }
}

} // namespace kit
