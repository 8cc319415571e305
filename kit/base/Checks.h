// Checks: debug checks that fail loudly.
//
// kit's rules (a completion runs exactly once, UI work runs on the main
// thread, a receiver is owned by a shared_ptr before it is bound weakly) are
// checked while KIT_CHECKS is 1. That is its own build option
// (KICKMORA_CHECKS, on by default, so tests and debug builds check), not
// NDEBUG: a release build with NDEBUG still checks unless the option is off.
//
// A failed check calls the check-failure handler. The default prints the
// message with its file and line and aborts; a test installs its own handler
// with ScopedCheckFailureHandler to see a check fail without dying. With
// checks off every check compiles to nothing.
#pragma once

#include <functional>
#include <string>

#ifndef KIT_CHECKS
#define KIT_CHECKS 0
#endif

namespace kit {

using CheckFailureHandler = std::function<void(const std::string& message)>;

// Reports a failed check: calls the handler in force (default: print, abort).
void checkFailed(const std::string& message, const char* file, int line);

// Installs a handler for the life of this object (tests), then restores the
// previous one. The handler may return (the checked code then goes on as it
// would with checks off) or throw.
class ScopedCheckFailureHandler {
public:
    explicit ScopedCheckFailureHandler(CheckFailureHandler);
    ~ScopedCheckFailureHandler();
    ScopedCheckFailureHandler(const ScopedCheckFailureHandler&) = delete;
    ScopedCheckFailureHandler& operator=(const ScopedCheckFailureHandler&) = delete;

private:
    CheckFailureHandler m_previous;
};

namespace detail {
void assertMainThread(const char* file, int line);

// While one lives on this thread, dropping a must-run completion is not
// reported (the run loop drops queued work on purpose between tests).
class ScopedDropChecksOff {
public:
    ScopedDropChecksOff();
    ~ScopedDropChecksOff();
    ScopedDropChecksOff(const ScopedDropChecksOff&) = delete;
    ScopedDropChecksOff& operator=(const ScopedDropChecksOff&) = delete;
};
bool dropChecksOff();
}

} // namespace kit

#if KIT_CHECKS
#define KIT_CHECK(condition, message)                                   \
    do {                                                                \
        if (!(condition))                                               \
            ::kit::checkFailed((message), __FILE__, __LINE__);          \
    } while (0)
// Code meant for the main queue (views, controllers, the object context,
// user defaults, notification posts) states it with this.
#define KIT_ASSERT_MAIN_THREAD() ::kit::detail::assertMainThread(__FILE__, __LINE__)
#else
#define KIT_CHECK(condition, message) ((void)0)
#define KIT_ASSERT_MAIN_THREAD() ((void)0)
#endif
