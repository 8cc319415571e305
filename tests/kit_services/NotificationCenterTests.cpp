/*
 * Drives local notifications, push registration and the store review prompt on a manual clock: a
 * test adds requests, moves time with runFor and reads what a recording delegate or a callback was
 * given. Answers that come back on another thread pass through answer(), which turns them into
 * return values. The centre keeps its requests and permission on disk under the library's
 * Notifications folder, so UserNotificationCenter::reset() acts as an app restart, and deleting
 * that folder before the reset acts as a first launch. After a reset the tests fetch current()
 * again and set the delegate or policy they need anew.
 */
#include "kit/base/AppPaths.h"
#include "kit/base/Calendar.h"
#include "kit/base/Queue.h"
#include "kit/base/RunLoop.h"
#include "kit/cloud/Messaging.h"
#include "kit/services/RemoteNotifications.h"
#include "kit/services/StoreReview.h"
#include "kit/services/UserNotificationCenter.h"
#include "kit/testing/TestEnvironment.h"
#include "kit/ui/Application.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

using namespace kit;

namespace {

// Completes every call at once and keeps what it was told. Answering None doesn't keep a
// notification out of the delivered list, which the first test relies on.
struct CenterRecorder : UserNotificationCenterDelegate {
    std::vector<std::pair<std::string, Date>> presented;
    std::vector<std::string> responses;
    void willPresent(UserNotificationCenter&, const DeliveredNotification& notification,
        OnceCallback<void(unsigned)> completion) override
    {
        presented.push_back({ notification.request.identifier, notification.date });
        completion(PresentationOptions::None);
    }
    void didReceive(UserNotificationCenter&, const NotificationResponse& response, OnceCallback<void()> completion) override
    {
        // Joined as identifier, space, action: opening match-7 gives "match-7 default".
        responses.push_back(response.notification.request.identifier + " " + response.actionIdentifier);
        completion();
    }
};

class NotificationCenterTest : public kit::testing::AppTest {
protected:
    // Waits for answers that come back on the system queue.
    template <typename T>
    T answer(std::function<void(std::function<void(T)>)> ask)
    {
        // The callback writes result before done, and this thread reads result only after seeing
        // done, so the plain optional needs no lock. onMain starts true, so an answer that never
        // comes fails the thread check as well.
        std::optional<T> result;
        std::atomic<bool> done = false;
        std::atomic<bool> onMain = true;
        ask([&](T value) {
            onMain = isMainThread();
            result = std::move(value);
            done = true;
        });
        EXPECT_TRUE(runUntilDone([&] { return done.load(); }));
        EXPECT_FALSE(onMain.load()) << "answers arrive off the main queue";
        return result.value_or(T {});
    }

    // The title is part of each entry, so a replaced request can be told from the first one with
    // the same identifier.
    std::vector<std::string> pendingIdentifiers()
    {
        auto requests = answer<std::vector<NotificationRequest>>(
            [](auto reply) { UserNotificationCenter::current().getPendingNotificationRequests(reply); });
        std::vector<std::string> identifiers;
        for (const auto& request : requests)
            identifiers.push_back(request.identifier + ":" + request.content.title);
        return identifiers;
    }

    // Repeats by default, also for full dates. A date with its year can match only once, so such a
    // request still fires a single time.
    static NotificationRequest reminder(std::string identifier, std::string title, DateComponents when, bool repeats = true)
    {
        NotificationRequest request;
        request.identifier = std::move(identifier);
        request.content.title = std::move(title);
        request.content.defaultSound = true;
        request.trigger = CalendarTrigger { when, repeats };
        return request;
    }

    static DateComponents wallClock(int year, int month, int day, int hour, int minute, int second)
    {
        // Everything from year to second is set, which pins the components to one moment.
        return DateComponents { year, month, day, hour, minute, second, {}, {} };
    }
};

} // namespace

TEST_F(NotificationCenterTest, CalendarTriggerFiresAtItsMinuteAndNotBefore)
{
    // The manual clock starts at 2020-06-01 00:00:00 UTC, the device zone.
    auto delegate = std::make_shared<CenterRecorder>();
    auto& center = UserNotificationCenter::current();
    center.setDelegate(delegate);
    auto kickOff = *Calendar::current().date(wallClock(2020, 6, 1, 18, 30, 0));
    // 18:30:00 less 300 seconds is 18:25:00, split back into components for the trigger.
    auto remindAt = Calendar::current().components(kickOff.addingTimeInterval(-300));
    center.add(reminder("match-7", "Upcomming matches in 5 minutes", remindAt));

    // 64800 + 1440 + 59 = 66299 seconds after midnight, one short of the trigger; the next
    // runFor(1) reaches 18:25:00 exactly.
    runFor(18 * 3600 + 24 * 60 + 59); // 18:24:59
    EXPECT_TRUE(delegate->presented.empty());
    runFor(1);
    ASSERT_EQ(delegate->presented.size(), 1u);
    EXPECT_EQ(delegate->presented[0].first, "match-7");
    EXPECT_EQ(delegate->presented[0].second, kickOff.addingTimeInterval(-300));
    // Its components name one moment, so it is gone although it repeats.
    EXPECT_TRUE(pendingIdentifiers().empty());

    // A daily trigger fires again the next day, and stays pending.
    DateComponents daily;
    // With no year, month or day set, the components match 09:00:00 on every day.
    daily.hour = 9;
    daily.minute = 0;
    daily.second = 0;
    auto morning = reminder("daily", "Morning", daily);
    morning.content.badge = 3;
    center.add(morning);
    // The clock goes from 18:25 on 1 June to 18:25 on 3 June and passes 09:00 twice, so two daily
    // deliveries join the one from match-7 to make three.
    runFor(2 * 86400);
    EXPECT_EQ(delegate->presented.size(), 3u);
    EXPECT_EQ(Application::shared().applicationIconBadgeNumber, 3);
    // The badge lives in the Application singleton. Pending requests don't, so they are still
    // there after this reset.
    Application::reset();
    EXPECT_EQ(pendingIdentifiers(), std::vector<std::string> { "daily:Morning" });

    // The person opens the delivered reminder: the delegate hears it.
    EXPECT_TRUE(center.open("match-7"));
    EXPECT_FALSE(center.open("unknown"));
    // Gives the delegate a turn of the loop before its responses are read.
    runFor(0);
    EXPECT_EQ(delegate->responses, std::vector<std::string> { "match-7 default" });
    auto delivered = answer<std::vector<DeliveredNotification>>(
        [&](auto reply) { center.getDeliveredNotifications(reply); });
    // There were three deliveries, but the second "daily" took the place of the first, leaving
    // match-7 and daily.
    EXPECT_EQ(delivered.size(), 2u) << "one entry per identifier";
    center.removeAllDeliveredNotifications();
    EXPECT_FALSE(center.open("match-7"));
}

TEST_F(NotificationCenterTest, PendingRequestsSurviveARestartAndAreReplacedById)
{
    auto& center = UserNotificationCenter::current();
    center.add(reminder("a", "first", wallClock(2020, 6, 2, 10, 0, 0)));
    center.add(reminder("b", "second", wallClock(2020, 6, 3, 10, 0, 0)));
    // Adding under an identifier already in use replaces the title and the time together, without
    // an error.
    center.add(reminder("a", "replaced", wallClock(2020, 6, 4, 10, 0, 0)));
    EXPECT_EQ(pendingIdentifiers(), (std::vector<std::string> { "a:replaced", "b:second" }));

    // A past moment never fires: refused with an error, not kept.
    auto error = answer<std::optional<std::string>>(
        [&](auto reply) { center.add(reminder("old", "past", wallClock(2020, 5, 1, 10, 0, 0)), reply); });
    // The request repeats, but its year is fixed and the clock stands in June 2020, so no later
    // match exists.
    EXPECT_TRUE(error.has_value());

    UserNotificationCenter::reset(); // restart
    auto delegate = std::make_shared<CenterRecorder>();
    UserNotificationCenter::current().setDelegate(delegate);
    EXPECT_EQ(pendingIdentifiers(), (std::vector<std::string> { "a:replaced", "b:second" }));

    // The replaced request fires at its new time only; the reloaded ones still fire.
    runFor(3 * 86400 + 11 * 3600);
    // The clock has reached 11:00 on 4 June. That passes b on 3 June and the new a on 4 June, and
    // also 10:00 on 2 June, when the first version of a would have made a third delivery.
    ASSERT_EQ(delegate->presented.size(), 2u);
    EXPECT_EQ(delegate->presented[0].first, "b");
    EXPECT_EQ(delegate->presented[1].first, "a");
    EXPECT_EQ(delegate->presented[1].second, *Calendar::current().date(wallClock(2020, 6, 4, 10, 0, 0)));

    // Removal by id, of all, and of an unknown id.
    auto& restarted = UserNotificationCenter::current();
    restarted.add(reminder("c", "third", wallClock(2020, 7, 1, 0, 0, 0)));
    restarted.add(reminder("d", "fourth", wallClock(2020, 7, 1, 0, 0, 0)));
    // An unknown identifier in the list is skipped and doesn't stop the removal of c.
    restarted.removePendingNotificationRequests({ "c", "missing" });
    EXPECT_EQ(pendingIdentifiers(), std::vector<std::string> { "d:fourth" });
    restarted.removeAllPendingNotificationRequests();
    EXPECT_TRUE(pendingIdentifiers().empty());
    // Forty days on from 4 June lies well past 1 July, when both c and d were due.
    runFor(40 * 86400);
    EXPECT_EQ(delegate->presented.size(), 2u) << "removed requests never fire";
}

TEST_F(NotificationCenterTest, ABrokenStateFileStartsEmpty)
{
    // The damaged file is planted before the test first touches the centre.
    fs::create_directories(AppPaths::library() / "Notifications");
    std::ofstream(AppPaths::library() / "Notifications" / "notifications.json") << "{ not json";
    EXPECT_TRUE(pendingIdentifiers().empty());
    UserNotificationCenter::current().add(reminder("a", "after", wallClock(2020, 6, 2, 10, 0, 0)));
    // Reloading shows that the add replaced the damaged file with a readable one, not just that
    // memory was right.
    UserNotificationCenter::reset();
    EXPECT_EQ(pendingIdentifiers(), std::vector<std::string> { "a:after" });
}

TEST_F(NotificationCenterTest, PermissionAnswersArriveOffMainAndAreKept)
{
    using Answer = std::pair<bool, AuthorizationStatus>;
    // The inner callback copies reply, because it runs on another queue after the outer lambda has
    // returned. The second argument is dropped.
    auto request = [&](unsigned options) {
        return answer<bool>([&](auto reply) {
            UserNotificationCenter::current().requestAuthorization(options, [reply](bool granted, auto) { reply(granted); });
        });
    };
    auto status = [&] {
        return answer<NotificationSettings>([](auto reply) { UserNotificationCenter::current().getNotificationSettings(reply); })
            .authorizationStatus;
    };
    const unsigned all = NotificationOptions::Alert | NotificationOptions::Sound | NotificationOptions::Badge;

    EXPECT_EQ(status(), AuthorizationStatus::NotDetermined);
    UserNotificationCenter::current().setAuthorizationPolicy(UserNotificationCenter::AuthorizationPolicy::Deny);
    // Braces evaluate from left to right, so the request is answered before the status is read.
    // Ordinary function arguments would give no such order.
    EXPECT_EQ((Answer { request(all), status() }), (Answer { false, AuthorizationStatus::Denied }));
    // Kept across a restart, whatever the policy says now.
    UserNotificationCenter::reset();
    EXPECT_EQ((Answer { request(all), status() }), (Answer { false, AuthorizationStatus::Denied }));

    // Asking the person: the prompt runs on the main queue, once.
    fs::remove_all(AppPaths::library() / "Notifications");
    // The folder is deleted first and the centre rebuilt second. With the file still there the
    // centre would load the Denied answer, as just shown, and never prompt.
    UserNotificationCenter::reset();
    auto& center = UserNotificationCenter::current();
    int prompts = 0;
    center.setAuthorizationPolicy(UserNotificationCenter::AuthorizationPolicy::Ask);
    int failedChecks = 0;
    center.setPermissionPrompt([&](unsigned options, OnceCallback<void(bool)> reply) {
        EXPECT_TRUE(isMainThread());
        EXPECT_EQ(options, all);
        ++prompts;
        reply(true);
        // Installed only after the first reply, so it counts failures from the second reply alone
        // and a failure in the first isn't hidden.
        ScopedCheckFailureHandler countFailures([&](const std::string&) { ++failedChecks; });
        reply(false); // a failed check, and ignored: a completion runs once
    });
    EXPECT_EQ((Answer { request(all), status() }), (Answer { true, AuthorizationStatus::Authorized }));
    // The kept answer serves this second request, so the prompt count stays at one.
    EXPECT_TRUE(request(all));
    EXPECT_EQ(prompts, 1);
    // KIT_CHECKS is used as a number: where it is 1 the second reply must report one failed check,
    // where it is 0 none.
    EXPECT_EQ(failedChecks, KIT_CHECKS);
    auto settings = answer<NotificationSettings>([](auto reply) { UserNotificationCenter::current().getNotificationSettings(reply); });
    EXPECT_EQ(settings.alertSetting, NotificationSetting::Enabled);
    EXPECT_EQ(settings.badgeSetting, NotificationSetting::Enabled);

    // Provisional permission comes quietly.
    fs::remove_all(AppPaths::library() / "Notifications");
    UserNotificationCenter::reset();
    UserNotificationCenter::current().setAuthorizationPolicy(UserNotificationCenter::AuthorizationPolicy::Deny);
    // The policy is Deny, yet the request is granted: the Provisional option bypasses the policy
    // and gives its own status instead of Authorized.
    EXPECT_EQ((Answer { request(all | NotificationOptions::Provisional), status() }), (Answer { true, AuthorizationStatus::Provisional }));
}

TEST_F(NotificationCenterTest, AttachmentsNeedAReadableFile)
{
    auto file = home / "Icon-40.png";
    // Three letters, not a real picture: fromFile wants a readable file and doesn't decode it.
    std::ofstream(file) << "png";
    std::string error;
    auto attachment = NotificationAttachment::fromFile("Icon-40", file, &error);
    ASSERT_TRUE(attachment.has_value());
    EXPECT_FALSE(NotificationAttachment::fromFile("Icon-40", home / "missing.png", &error).has_value());
    EXPECT_FALSE(error.empty());
    // A folder exists on disk but is refused too. The error argument may be left out.
    EXPECT_FALSE(NotificationAttachment::fromFile("folder", home).has_value());

    auto request = reminder("m", "t", wallClock(2021, 1, 1, 0, 0, 0));
    request.content.attachments.push_back(*attachment);
    request.content.userInfo = { { "gcm.message_id", "42" } };
    auto copy = NotificationRequest::fromJson(request.toJson());
    ASSERT_TRUE(copy.has_value());
    // Comparing the JSON of both sides covers the trigger, attachment and user info in one check.
    EXPECT_EQ(copy->toJson(), request.toJson());
    // An identifier of the wrong type yields an empty optional, not an exception.
    EXPECT_FALSE(NotificationRequest::fromJson(Json { { "identifier", 3 } }).has_value());
}

TEST_F(NotificationCenterTest, RemoteRegistrationHandsOutThePushTokenAndStoreReviewIsRecorded)
{
    struct AppDelegate : ApplicationDelegate {
        std::vector<std::string> tokens;
        std::vector<std::string> failures;
        void didRegisterForRemoteNotifications(const std::string& token) override { tokens.push_back(token); }
        void didFailToRegisterForRemoteNotifications(const std::string& error) override { failures.push_back(error); }
    };
    // Both singletons start clean, so neither an old token nor an old registration can satisfy the
    // checks below.
    Application::reset();
    Messaging::reset();
    auto delegate = std::make_shared<AppDelegate>();
    Application::shared().setDelegate(delegate);
    RemoteNotifications::registerApplication();
    EXPECT_TRUE(delegate->tokens.empty()) << "the token comes on a later turn";
    runFor(0);
    ASSERT_EQ(delegate->tokens.size(), 1u);
    EXPECT_EQ(delegate->tokens[0], Messaging::messaging().deviceToken());
    EXPECT_TRUE(Application::shared().isRegisteredForRemoteNotifications());

    Messaging::reset();
    // Set after the reset, on the new shared object. Application isn't reset here, so the same
    // delegate hears the failure.
    Messaging::messaging().setRegistrationFails(true);
    RemoteNotifications::registerApplication();
    runFor(0);
    EXPECT_EQ(delegate->failures.size(), 1u);
    Application::reset();
    Messaging::reset();

    int prompts = 0;
    StoreReview::setPrompt([&] { ++prompts; });
    StoreReview::requestReview();
    runFor(0);
    // Exact equality works because the manual clock doesn't move during runFor(0).
    EXPECT_EQ(StoreReview::requests(), std::vector<Date> { Date::now() });
    EXPECT_EQ(prompts, 1);
}
