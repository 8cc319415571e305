// failedChecks: runs a call, here or on a thread of its own, with failed
// checks turned into an early end of the call, and gives their messages, so
// a test sees a check fail (a main-thread check called from a worker, say)
// without the process dying. Each failed check ends the call where it stands.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kit::testing {

std::vector<std::string> failedChecks(const std::function<void()>& call, bool onWorker);

} // namespace kit::testing
