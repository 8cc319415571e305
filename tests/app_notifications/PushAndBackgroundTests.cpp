/*
 * Drives the app delegate through permission requests, push registration, incoming notifications
 * and trips to the background, and checks what it leaves in user defaults, analytics, messaging
 * and the players. Permission answers cross from the centre's queue to the main queue, so the
 * helpers call settle before they read a result. Time limits are tested by moving the clock with
 * runFor to just before and then onto the due second. At tear-down the fixture also checks that no
 * analytics event was logged off the main thread.
 */
#include "App/AppDelegate.h"
#include "Audio/AudioMiniPlayerView.h"
#include "Audio/AudioPlaybackModel.h"
#include "Sports/Reminder/NotificationModel.h"

#include "Core/CMSConfig.h"
#include "Video/PlayerViewController.h"
#include "kit/base/Queue.h"
#include "kit/base/UserDefaults.h"
#include "kit/cloud/Analytics.h"
#include "kit/cloud/Messaging.h"
#include "kit/services/UserNotificationCenter.h"
#include "kit/testing/TestEnvironment.h"
#include "kit/ui/Application.h"
#include "kit/ui/Nib.h"
#include "tests/app_notifications/NotificationTestSupport.h"
#include "Video/VideoPlayer.h"

#include <algorithm>
#include <atomic>
#include <mutex>

using Policy = kit::UserNotificationCenter::AuthorizationPolicy;

namespace {

// A player whose playing state the test sets, counting the forced pauses.
class FakePlayer : public PlayerViewController {
public:
    bool isPlaying() const override { return playing; }
    // Pausing leaves "playing" as it is, so a second forced pause would be counted and not masked
    // by a player that has already stopped.
    void pauseVideo() override { ++pauses; }
    bool playing = false;
    int pauses = 0;
};

// Keeps the events and notes any that were logged off the main queue.
class MainQueueAnalyticsSink : public kit::AnalyticsSink {
public:
    void record(const kit::AnalyticsEvent& event) override
    {
        // Events may come from another thread, which is the very case this sink looks for, so the
        // list and the counter are changed under the lock.
        std::lock_guard lock(mutex);
        if (!kit::isMainThread())
            ++loggedOffMain;
        events.push_back(event);
    }
    std::mutex mutex;
    std::vector<kit::AnalyticsEvent> events;
    int loggedOffMain = 0;
};

} // namespace

class PushAndBackgroundTest : public kit::testing::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The delegate has to be installed before a test sends the application to the background
        // or foreground, since those calls reach it through here.
        kit::Application::shared().setDelegate(AppDelegate::shared());
        analytics = std::make_shared<MainQueueAnalyticsSink>();
        kit::Analytics::addSink(analytics);
    }

    void TearDown() override
    {
        // Checked before the base class tears down, and so applied to each test of this fixture.
        EXPECT_EQ(analytics->loggedOffMain, 0);
        AppTest::TearDown();
    }

    // Each action logged through AnaEvent (the "select_content" events).
    long countAction(const std::string& action) const
    {
        std::lock_guard lock(analytics->mutex);
        const auto& events = analytics->events;
        return std::count_if(events.begin(), events.end(), [&](const kit::AnalyticsEvent& event) {
            // An event without a content type reads as an empty string and so does not match a
            // named action.
            return event.name == "select_content" && event.parameters.value("content_type", "") == action;
        });
    }
    long countEvent(const std::string& name) const
    {
        std::lock_guard lock(analytics->mutex);
        const auto& events = analytics->events;
        return std::count_if(events.begin(), events.end(), [&](const kit::AnalyticsEvent& event) { return event.name == name; });
    }

    // Asks for permission as a match reminder does, and waits for the answer.
    std::vector<bool> requestPermission()
    {
        // Collects the answers in a list and not in a single flag, so the result also shows how
        // many came: one element means the callback ran exactly once.
        auto answers = std::make_shared<std::vector<bool>>();
        bool onMain = true;
        appDelegate().notifications().requestPermission([answers, &onMain](bool granted) {
            // Once false this stays false, so one answer off the main thread is enough to fail the
            // check.
            onMain = onMain && kit::isMainThread();
            answers->push_back(granted);
        });
        settle();
        EXPECT_TRUE(onMain);
        return *answers;
    }

    void registerAndSettle()
    {
        appDelegate().notifications().registerForPush();
        settle();
    }

    // Gives 0 before anyone has asked, 1 after a grant and 2 after a refusal, as the tests below
    // show; -1 means that no answer came.
    int permissionState()
    {
        std::optional<int> state;
        bool onMain = false;
        AppNotifications::permissionState([&](int value) {
            onMain = kit::isMainThread();
            state = value;
        });
        settle();
        EXPECT_TRUE(onMain);
        return state.value_or(-1);
    }

    std::shared_ptr<FakePlayer> usePlayer(bool playing)
    {
        auto player = std::make_shared<FakePlayer>();
        player->playing = playing;
        // The factory returns this same object each time, so the player that the test holds is the
        // one the nib loader hands out.
        kit::Nib::registerController(PlayerViewController::nibName, [player] { return player; });
        // Asks for the screen at once, so the shared video player has one before the app goes to
        // the background.
        VideoPlayer::shared()->screen();
        return player;
    }

    // Lets the centre's answers and their hops to the main queue run out:
    // each round waits for the centre's serial queue, then runs the main
    // queue's ready work.
    void settle()
    {
        // An answer may itself start another request, so a single pass would not be enough; four
        // rounds leave room for several hops between the two queues.
        for (int round = 0; round < 4; ++round) {
            auto reached = std::make_shared<std::atomic<bool>>(false);
            // On a serial queue this marker runs after the work queued before it, so once it is
            // seen those answers have been handed out. Only then is draining the main queue
            // worthwhile.
            kit::systemQueue().async([reached] { reached->store(true); });
            ASSERT_TRUE(runUntilDone([&] { return reached->load(); }));
            kit::mainRunLoop().drain();
        }
    }

    std::shared_ptr<MainQueueAnalyticsSink> analytics;
};

TEST_F(PushAndBackgroundTest, AFirstGrantIsLoggedOnceAndAnsweredOnceOnTheMainQueue)
{
    EXPECT_EQ(permissionState(), 0);
    // No policy is set in this test, so the environment's default applies, and that grants.
    EXPECT_EQ(requestPermission(), std::vector<bool> { true });
    EXPECT_EQ(countAction("registAPN-granted"), 1);
    EXPECT_EQ(kit::UserDefaults::standard().stringForKey("AskedNotificationKey"), "1");
    // Asking for a reminder does not record the switch's answer.
    EXPECT_FALSE(kit::UserDefaults::standard().hasKey("ENABLE_REMOTE_NOTIFICATION"));
    EXPECT_EQ(kit::UserNotificationCenter::current().delegate(), AppDelegate::shared());

    // A later request is answered again, but the grant is not logged a second time.
    EXPECT_EQ(requestPermission(), std::vector<bool> { true });
    EXPECT_EQ(countAction("registAPN-granted"), 1);
    EXPECT_EQ(permissionState(), 1);
}

TEST_F(PushAndBackgroundTest, ARefusalAnswersFalseAndLeavesNoTrace)
{
    // The policy must be in place before the first request, because the refusal is remembered and
    // decides the next answer.
    kit::UserNotificationCenter::current().setAuthorizationPolicy(Policy::Deny);
    EXPECT_EQ(requestPermission(), std::vector<bool> { false });
    // Denied earlier: refused at once.
    EXPECT_EQ(requestPermission(), std::vector<bool> { false });
    EXPECT_EQ(permissionState(), 2);

    // Registering for push after a refusal stores nothing at all, so the tests look for missing
    // keys and not for a stored false.
    registerAndSettle();
    EXPECT_FALSE(kit::UserDefaults::standard().hasKey("AskedNotificationKey"));
    EXPECT_FALSE(kit::UserDefaults::standard().hasKey("ENABLE_REMOTE_NOTIFICATION"));
    // Counts cannot be negative, so a sum of zero means that neither action was logged.
    EXPECT_EQ(countAction("registAPN-denied") + countAction("registAPN-granted"), 0);
}

TEST_F(PushAndBackgroundTest, TheSwitchRecordsTheGrantLogsItOnceAndRegistersForPush)
{
    registerAndSettle();
    EXPECT_TRUE(kit::UserDefaults::standard().boolForKey("ENABLE_REMOTE_NOTIFICATION"));
    EXPECT_EQ(kit::UserDefaults::standard().stringForKey("AskedNotificationKey"), "1");
    EXPECT_TRUE(kit::Application::shared().isRegisteredForRemoteNotifications());
    EXPECT_TRUE(kit::Messaging::messaging().deviceToken().has_value());

    // A second registration repeats the steps but must leave the count of logged grants at one.
    registerAndSettle();
    EXPECT_EQ(countAction("registAPN-granted"), 1);
    EXPECT_EQ(countAction("registAPN-request"), 0);
}

TEST_F(PushAndBackgroundTest, AnswersAfterTheAppDelegateIsGoneRecordNothingButTheReminderStillHears)
{
    std::vector<bool> answers;
    // Both requests are made while the delegate lives, and their answers are held back until
    // settle, by which time it is gone.
    appDelegate().notifications().registerForPush();
    appDelegate().notifications().requestPermission([&answers](bool granted) { answers.push_back(granted); });
    // The application and the shared instance both let go of the delegate below. The weak pointer
    // expires only if no pending callback keeps it alive as well.
    std::weak_ptr<AppDelegate> gone = AppDelegate::shared();
    kit::Application::shared().setDelegate(nullptr);
    AppDelegate::resetShared();
    ASSERT_TRUE(gone.expired());

    settle();
    // The reminder's callback still runs, while the stored setting and the log entry that the
    // delegate would have made are left out.
    EXPECT_EQ(answers, std::vector<bool> { true });
    EXPECT_FALSE(kit::UserDefaults::standard().hasKey("ENABLE_REMOTE_NOTIFICATION"));
    EXPECT_EQ(countAction("registAPN-granted"), 0);
}

TEST_F(PushAndBackgroundTest, AReminderSetAfterPermissionLeavesTheDelegateWithTheApp)
{
    ASSERT_EQ(requestPermission(), std::vector<bool> { true });
    // Kick-off at 01:00 makes the reminder due at 00:55, which is the 55 minutes that the clock is
    // moved on below.
    NotificationModel::addMatchNotification(notify_testing::match("m1", "2020-06-01", "01:00:00"));
    EXPECT_EQ(kit::UserNotificationCenter::current().delegate(), AppDelegate::shared());

    // It arrives while the app is open: handed to the push client, not shown.
    runFor(55 * 60);
    EXPECT_EQ(kit::Messaging::messaging().receivedMessages().size(), 1u);
}

TEST_F(PushAndBackgroundTest, ForegroundNotificationsAreNotShownAndOpenedOnesOnlyPrinted)
{
    kit::DeliveredNotification notification;
    notification.request.identifier = "push";
    notification.request.content.userInfo = { { "gcm.message_id", "42" }, { "aps", { { "alert", "Goal" } } } };

    std::vector<unsigned> shown;
    // Printing is one of the effects under test, so standard output is captured around both
    // delegate calls.
    testing::internal::CaptureStdout();
    appDelegate().willPresent(kit::UserNotificationCenter::current(), notification,
        [&](unsigned options) { shown.push_back(options); });
    int completions = 0;
    appDelegate().didReceive(kit::UserNotificationCenter::current(), { notification }, [&] { ++completions; });
    auto printed = testing::internal::GetCapturedStdout();

    // The list must hold exactly one entry, which checks both the answer and that the completion
    // ran just once.
    EXPECT_EQ(shown, std::vector<unsigned> { kit::PresentationOptions::None });
    EXPECT_EQ(completions, 1);
    // Both calls carried the same payload but the push client has it once: it gets the
    // notification that arrives in the foreground, not the one the user opens.
    EXPECT_EQ(kit::Messaging::messaging().receivedMessages(), std::vector<kit::Json> { notification.request.content.userInfo });
    EXPECT_NE(printed.find("Message ID: 42"), std::string::npos);
    EXPECT_NE(printed.find("\"alert\":\"Goal\""), std::string::npos);

    std::vector<BackgroundFetchResult> fetched;
    AppNotifications::didReceiveRemoteNotification(kit::Json { { "gcm.message_id", "43" } },
        [&](BackgroundFetchResult result) { fetched.push_back(result); });
    EXPECT_EQ(fetched, std::vector<BackgroundFetchResult> { BackgroundFetchResult::NewData });
    // This call passes no completion handler, so it takes the other form of the method.
    AppNotifications::didReceiveRemoteNotification(kit::Json { { "gcm.message_id", "44" } });
    // The count was one before the two remote messages and is two after them, so just one of the
    // two forms passes its message on to the push client.
    EXPECT_EQ(kit::Messaging::messaging().receivedMessages().size(), 2u);
}

TEST_F(PushAndBackgroundTest, TheBackgroundLimitPausesThePlayingVideoOnceAtItsTime)
{
    // Background play has to be switched on, or no timer is set when the app leaves the
    // foreground.
    CMSConfig::settings().isEnablePlayInBackground = true;
    auto player = usePlayer(true);
    // The stored limit is in seconds: at 899 the video still plays, and one second later it is
    // paused.
    kit::UserDefaults::standard().setDouble("PlayTimeInBGKey", 900);

    kit::Application::shared().enterBackground();
    ASSERT_TRUE(appDelegate().bgTimer());
    runFor(899);
    EXPECT_EQ(player->pauses, 0);
    runFor(1);
    EXPECT_EQ(player->pauses, 1);
    // Another hour, four times the limit, shows that the timer does not repeat.
    runFor(3600);
    EXPECT_EQ(player->pauses, 1);
    // A fired timer stays until the return clears it.
    EXPECT_TRUE(appDelegate().bgTimer());

    testing::internal::CaptureStdout();
    kit::Application::shared().enterForeground();
    auto printed = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(appDelegate().bgTimer());
    EXPECT_NE(printed.find("release timer"), std::string::npos);
}

TEST_F(PushAndBackgroundTest, ReturningEarlierCancelsTheLimitAndLogsAppOpen)
{
    CMSConfig::settings().isEnablePlayInBackground = true;
    auto player = usePlayer(true);

    kit::Application::shared().enterBackground();
    // One second short of the default limit of 7200, so the timer is still waiting when the app
    // returns.
    runFor(7199);
    kit::Application::shared().enterForeground();
    EXPECT_FALSE(appDelegate().bgTimer());
    // Runs well past the old due time; a timer that was only forgotten and not cancelled would
    // pause the video here.
    runFor(7200);
    EXPECT_EQ(player->pauses, 0);
    EXPECT_EQ(countEvent("app_open"), 1);

    // Without a stored limit it is two hours.
    kit::Application::shared().enterBackground();
    runFor(7200);
    EXPECT_EQ(player->pauses, 1);

    // With user tracking off the return is not logged, so the count stays at the one from the
    // first return.
    CMSConfig::settings().isEnableTrackingUser = false;
    kit::Application::shared().enterForeground();
    EXPECT_EQ(countEvent("app_open"), 1);
}

TEST_F(PushAndBackgroundTest, NoLimitWithoutAPlayingVideoOrBackgroundPlay)
{
    auto player = usePlayer(true);
    // Here the video plays but background play is still at its default, off; in the second half it
    // is the other way round. Both are needed for a limit.
    kit::Application::shared().enterBackground();
    EXPECT_FALSE(appDelegate().bgTimer());
    kit::Application::shared().enterForeground();

    CMSConfig::settings().isEnablePlayInBackground = true;
    player->playing = false;
    kit::Application::shared().enterBackground();
    EXPECT_FALSE(appDelegate().bgTimer());
}

// While the app was away the radio went on to another channel: back in the
// foreground the mini player holds that channel (its taps open it).
TEST_F(PushAndBackgroundTest, ReturningGivesTheMiniPlayerTheCurrentChannel)
{
    RadioItem earlier, current;
    earlier.channelID = "one";
    earlier.channelName = "Station One";
    current.channelID = "two";
    current.channelName = "Station Two";
    // Gives the mini player a channel that will be out of date, while the shared model moves on to
    // the other one without telling it.
    appDelegate().audioHandOver().miniPlayerView()->setPlayingChannel(earlier);
    AudioPlaybackModel::shared().setNowPlaying(current, AudioPlaybackModel::Player::MiniBar);
    kit::Application::shared().enterBackground();
    kit::Application::shared().enterForeground();
    // Stops the test here when there is no channel, because the next line dereferences it.
    ASSERT_TRUE(appDelegate().audioHandOver().miniPlayerView()->channelItem());
    EXPECT_EQ(appDelegate().audioHandOver().miniPlayerView()->channelItem()->channelID, "two");

    // Without a channel nothing is handed over.
    AudioPlaybackModel::shared().clearNowPlaying();
    // The old channel is put back by hand, so finding "one" after the return shows that it was
    // neither replaced nor cleared.
    appDelegate().audioHandOver().miniPlayerView()->setPlayingChannel(earlier);
    kit::Application::shared().enterForeground();
    EXPECT_EQ(appDelegate().audioHandOver().miniPlayerView()->channelItem()->channelID, "one");
}
