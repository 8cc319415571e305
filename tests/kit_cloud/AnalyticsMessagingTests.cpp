// The analytics logger and the simulated push-messaging client.
#include "kit/base/AppPaths.h"
#include "kit/cloud/Analytics.h"
#include "kit/cloud/MemoryAnalyticsSink.h"
#include "kit/cloud/Messaging.h"
#include "kit/testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using kit::Json;

class CloudServices : public kit::testing::AppTest {
protected:
    void TearDown() override
    {
        // Sinks are registered through static calls and would otherwise carry over into the next
        // test.
        kit::Analytics::removeAllSinks();
        AppTest::TearDown();
    }
};

TEST_F(CloudServices, AnalyticsEventsReachSinksAndTheLogFile)
{
    auto sink = std::make_shared<kit::MemoryAnalyticsSink>();
    kit::Analytics::addSink(sink);
    kit::Analytics::logEvent("select_content", Json { { "content_type", "app-use-online" } });
    kit::Analytics::logEvent("app_open");
    {
        // The test gives up its pointer to this sink without unregistering it. The event logged
        // after the block must still reach the first sink and the file.
        auto gone = std::make_shared<kit::MemoryAnalyticsSink>();
        kit::Analytics::addSink(gone);
    }
    // Parameters that aren't an object are replaced: this array arrives as an empty object, just
    // like the event logged without parameters.
    kit::Analytics::logEvent("select_content", Json::array({ 1 }));

    auto events = sink->events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].name, "select_content");
    EXPECT_EQ(events[0].parameters, (Json { { "content_type", "app-use-online" } }));
    EXPECT_EQ(events[1].parameters, Json::object());
    EXPECT_EQ(events[2].parameters, Json::object());
    // The manual clock hasn't moved since the event was logged, so its time can be compared with
    // the present one.
    EXPECT_DOUBLE_EQ(events[0].time, clock->now());

    auto text = kit::readFile(kit::Analytics::logFile());
    ASSERT_TRUE(text);
    std::istringstream lines(*text);
    std::vector<Json> logged;
    // The log holds one JSON document per line. Json::parse throws on a malformed line, which
    // fails the test.
    for (std::string line; std::getline(lines, line);)
        logged.push_back(Json::parse(line));
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_EQ(logged[0]["name"], "select_content");
    EXPECT_EQ(logged[0]["parameters"]["content_type"], "app-use-online");
    EXPECT_EQ(logged[1]["name"], "app_open");
}

// Keeps every callback in arrival order, so the size checks catch a repeated call as well as a
// lost one.
struct RecordingDelegate : kit::MessagingDelegate {
    std::vector<std::string> tokens;
    std::vector<std::string> failures;
    std::vector<Json> messages;
    void messagingDidReceiveRegistrationToken(const std::string& token) override { tokens.push_back(token); }
    void messagingDidFailToRegister(const std::string& reason) override { failures.push_back(reason); }
    void messagingDidReceiveMessage(const Json& payload) override { messages.push_back(payload); }
};

TEST_F(CloudServices, PushStandInIssuesATokenAndDeliversMessages)
{
    auto delegate = std::make_shared<RecordingDelegate>();
    auto& messaging = kit::Messaging::messaging();
    messaging.setDelegate(delegate);

    // Failure comes first, while no token has been issued yet, so the check that deviceToken() is
    // empty can't be upset by an earlier success in this test.
    messaging.setRegistrationFails(true);
    messaging.registerForRemoteNotifications();
    runFor(0);
    EXPECT_EQ(delegate->failures.size(), 1u);
    EXPECT_FALSE(messaging.deviceToken());

    messaging.setRegistrationFails(false);
    messaging.registerForRemoteNotifications();
    // Registering doesn't call the delegate directly. The token arrives on a later run loop turn,
    // which runFor(0) provides.
    EXPECT_TRUE(delegate->tokens.empty());
    runFor(0);
    ASSERT_EQ(delegate->tokens.size(), 1u);
    EXPECT_EQ(messaging.registrationToken(), delegate->tokens[0]);
    ASSERT_TRUE(messaging.deviceToken());
    EXPECT_EQ(messaging.deviceToken()->size(), 64u);

    Json payload { { "aps", { { "alert", "Goal!" } } }, { "match_id", "42" } };
    messaging.deliverMessage(payload);
    runFor(0);
    ASSERT_EQ(delegate->messages.size(), 1u);
    EXPECT_EQ(delegate->messages[0], payload);
    // This call hands over the same payload a second time, and the list of received messages has
    // one entry after both calls.
    messaging.appDidReceiveMessage(payload);
    EXPECT_EQ(messaging.receivedMessages().size(), 1u);

    // Drops the test's own reference without calling setDelegate again, so the next delivery has
    // to cope with a delegate that has gone away.
    delegate.reset();
    messaging.deliverMessage(payload); // nobody listening: nothing happens
    runFor(0);
}

} // namespace
