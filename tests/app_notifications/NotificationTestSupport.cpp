/*
 * Builds sample matches and turns the centre's asynchronous list of pending requests into a plain
 * return value by running the main loop until the answer is in.
 */
#include "tests/app_notifications/NotificationTestSupport.h"

#include "kit/base/RunLoop.h"
#include "kit/services/UserNotificationCenter.h"

#include <gtest/gtest.h>

#include <atomic>

namespace notify_testing {

// An empty id or time is stored as an empty string and not left unset; a test that wants a field
// absent resets it afterwards.
Match match(const std::string& id, const std::string& date, const std::string& time)
{
    Match match;
    match.matchId = id;
    match.leagueName = "L";
    match.team_A_name = "A";
    match.team_B_name = "B";
    match.date_utc = date;
    match.time_utc = time;
    return match;
}

std::vector<kit::NotificationRequest> pendingRequests()
{
    // Answer and flag are shared with the callback, so one that runs after a timeout still writes
    // to live memory.
    auto answer = std::make_shared<std::vector<kit::NotificationRequest>>();
    auto done = std::make_shared<std::atomic<bool>>(false);
    kit::UserNotificationCenter::current().getPendingNotificationRequests(
        [answer, done](std::vector<kit::NotificationRequest> requests) {
            *answer = std::move(requests);
            // The flag is set after the list is stored, so a waiting thread that sees true also
            // sees the whole list.
            done->store(true);
        });
    EXPECT_TRUE(kit::testing::runUntilDone([&] { return done->load(); }));
    return *answer;
}

std::vector<std::string> pendingIdentifiers()
{
    std::vector<std::string> identifiers;
    for (const auto& request : pendingRequests())
        identifiers.push_back(request.identifier);
    return identifiers;
}

} // namespace notify_testing
