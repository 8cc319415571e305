// Test helpers for reminders and permission: the notification centre's
// answers come back on its own queue, so these wait for them on the main
// run loop.
#pragma once

#include "Core/Match.h"
#include "kit/services/NotificationRequest.h"

#include <string>
#include <vector>

namespace notify_testing {

// A match kicking off at the given local day and time.
Match match(const std::string& id, const std::string& date, const std::string& time);

// The centre's pending requests, waited for.
std::vector<kit::NotificationRequest> pendingRequests();
std::vector<std::string> pendingIdentifiers();

} // namespace notify_testing
