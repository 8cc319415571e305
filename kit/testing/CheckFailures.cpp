/*
 * Runs the call under a failure handler that throws, so a failed check unwinds the call and its
 * message is collected.
 */
#include "kit/testing/CheckFailures.h"

#include "kit/base/Checks.h"

#include <thread>

namespace kit::testing {

namespace {

struct FailedCheck {
    std::string message;
};

} // namespace

std::vector<std::string> failedChecks(const std::function<void()>& call, bool onWorker)
{
    std::vector<std::string> messages;
    ScopedCheckFailureHandler stop([](const std::string& message) { throw FailedCheck { message }; });
    auto run = [&] {
        // Caught inside `run`, since an exception leaving a std::thread's function would end the
        // process.
        try {
            call();
        } catch (const FailedCheck& failure) {
            messages.push_back(failure.message);
        }
    };
    if (onWorker)
        std::thread(run).join();
    else
        run();
    return messages;
}

} // namespace kit::testing
