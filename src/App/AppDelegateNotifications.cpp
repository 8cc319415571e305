// Notification permission, push registration and its callbacks, and the
// life-cycle callbacks: the background play limit, the return to the
// foreground and saving at exit.
#include "App/AppDelegate.h"

#include "Audio/AudioMiniPlayerView.h"
#include "Audio/AudioPlayerViewController.h"

#include "Core/AnaEvent.h"
#include "Core/AnalyticsActions.h"
#include "Core/CMSConfig.h"
#include "Video/PlayerViewController.h"
#include "kit/base/Queue.h"
#include "kit/base/UserDefaults.h"
#include "kit/cloud/Analytics.h"
#include "kit/services/RemoteNotifications.h"
#include "kit/base/Log.h"


namespace {

// Both permission requests below ask for this same set, so the system gets one consistent question
// whichever runs first.
constexpr unsigned requestedOptions
    = kit::NotificationOptions::Alert | kit::NotificationOptions::Sound | kit::NotificationOptions::Badge;

void printMessageId(const kit::Json& payload)
{
    if (!payload.is_object())
        return;
    auto id = payload.find(AppDelegate::gcmMessageIDKey);
    if (id == payload.end())
        return;
    // A string ID is logged without quotes; any other type is logged as its JSON text, since
    // get<std::string>() would throw on a number.
    KIT_LOG_INFO() << "Message ID: " << (id->is_string() ? id->get<std::string>() : id->dump());
}

// Logs a first-time permission action: only until a request has completed once.
void logFirstTime(const char* action)
{
    if (!kit::UserDefaults::standard().hasKey(AppDelegate::askedNotificationKey))
        AnaEvent::logEvent(action);
}

// Must run after applyNotificationSettings, as both request paths do: logFirstTime checks whether
// this key exists, so writing it earlier would suppress the first granted or denied event. That
// check looks at the key's presence, not at its value.
void rememberAsked()
{
    auto& defaults = kit::UserDefaults::standard();
    defaults.setString(AppDelegate::askedNotificationKey, "1");
    defaults.synchronize();
}

} // namespace

// Both services get a weak reference, so registering does not keep the delegate alive.
// weak_from_this() is empty unless a shared_ptr owns the object.
void AppDelegate::becomeNotificationDelegate()
{
    kit::Messaging::messaging().setDelegate(weak_from_this());
    kit::UserNotificationCenter::current().setDelegate(weak_from_this());
}

// Turns the system's permission status into events and, when recordsAnswer is true, into the
// stored on/off setting. registerForPushNotifications passes true; requestNotificationPermission
// passes false and so leaves the stored setting as it was.
void AppDelegate::applyNotificationSettings(const kit::NotificationSettings& settings, bool recordsAnswer)
{
    auto& defaults = kit::UserDefaults::standard();
    switch (settings.authorizationStatus) {
    case kit::AuthorizationStatus::Authorized:
        logFirstTime(AnalyticsActions::registAPNGranted);
        if (recordsAnswer) {
            defaults.setBool(enableRemoteNotificationKey, true);
            defaults.synchronize();
        }
        break;
    case kit::AuthorizationStatus::Denied:
        logFirstTime(AnalyticsActions::registAPNDenied);
        if (recordsAnswer) {
            defaults.setBool(enableRemoteNotificationKey, false);
            defaults.synchronize();
        }
        break;
    // Neither status is a final yes or no, so the stored setting is left alone whatever
    // recordsAnswer says. This event does not go through logFirstTime and is logged on every such
    // pass.
    case kit::AuthorizationStatus::NotDetermined:
    case kit::AuthorizationStatus::Provisional:
        kit::RemoteNotifications::registerApplication();
        AnaEvent::logEvent(AnalyticsActions::registAPNRequest);
        break;
    }
}

// Runs in two rounds, first the authorization answer and then the settings, and each hops to the
// main queue before it touches the delegate or the completion. The completion is moved from lambda
// to lambda so that one owner is left to call it; the lambdas are mutable because a const capture
// could not be moved from.
void AppDelegate::requestNotificationPermission(kit::OnceCallback<void(bool granted)> completion)
{
    becomeNotificationDelegate();
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    auto answer = [completion = std::move(completion), weak](bool granted, std::optional<std::string>) mutable {
        kit::mainQueue().async([completion = std::move(completion), weak, granted]() mutable {
            // A refusal is answered at once, without reading the settings.
            if (!granted) {
                if (completion)
                    completion(false);
                return;
            }
            kit::UserNotificationCenter::current().getNotificationSettings(
                [completion = std::move(completion), weak](kit::NotificationSettings settings) mutable {
                    kit::mainQueue().async([completion = std::move(completion), weak, settings]() mutable {
                        // The delegate may be gone by now; only its own step is skipped then, and
                        // the caller still gets its answer. The completion runs before the key is
                        // stored, so it still sees the earlier state of that key.
                        if (auto self = weak.lock())
                            self->applyNotificationSettings(settings, false);
                        if (completion)
                            completion(true);
                        rememberAsked();
                    });
                });
        });
    };
    kit::UserNotificationCenter::current().requestAuthorization(requestedOptions, std::move(answer));
}

// Unlike requestNotificationPermission, this reports to no caller and records the answer in the
// stored setting. If the delegate goes away while the answer is pending, the chain stops and
// nothing is stored, not even the asked key.
void AppDelegate::registerForPushNotifications()
{
    becomeNotificationDelegate();
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    kit::UserNotificationCenter::current().requestAuthorization(requestedOptions,
        [weak](bool granted, std::optional<std::string>) {
            if (!granted)
                return;
            kit::mainQueue().async([weak] {
                if (weak.expired())
                    return;
                kit::UserNotificationCenter::current().getNotificationSettings([weak](kit::NotificationSettings settings) {
                    kit::mainQueue().async([weak, settings] {
                        auto self = weak.lock();
                        if (!self)
                            return;
                        self->applyNotificationSettings(settings, true);
                        rememberAsked();
                    });
                });
            });
        });
    // Registration does not wait for the person's answer.
    kit::RemoteNotifications::registerApplication();
}

// Authorized gives 1, Denied 2, and both NotDetermined and Provisional 0. The status is reduced to
// a number first, and the completion is then called on the main queue.
void AppDelegate::notificationPermissionState(kit::OnceCallback<void(int state)> completion)
{
    kit::UserNotificationCenter::current().getNotificationSettings(
        [completion = std::move(completion)](kit::NotificationSettings settings) mutable {
            int state = settings.authorizationStatus == kit::AuthorizationStatus::Authorized ? 1
                : settings.authorizationStatus == kit::AuthorizationStatus::Denied         ? 2
                                                                                           : 0;
            kit::mainQueue().async([completion = std::move(completion), state]() mutable {
                if (completion)
                    completion(state);
            });
        });
}

// Push callbacks -------------------------------------------------------------

void AppDelegate::didRegisterForRemoteNotifications(const std::string&)
{
    // The push client stand-in issued this token itself and already holds
    // it; a real client would be handed it here and detect its type.
}

void AppDelegate::didReceiveRemoteNotification(const kit::Json& payload)
{
    kit::Messaging::messaging().appDidReceiveMessage(payload);
}

// Answers NewData whatever the payload holds.
void AppDelegate::didReceiveRemoteNotification(const kit::Json&, std::function<void(BackgroundFetchResult)> completion)
{
    if (completion)
        completion(BackgroundFetchResult::NewData);
}

// Messaging is told of the message here because the system shows nothing for it; the completion is
// still called, with None, so the system gets its decision.
void AppDelegate::willPresent(kit::UserNotificationCenter&, const kit::DeliveredNotification& notification,
    kit::OnceCallback<void(unsigned presentationOptions)> completion)
{
    const auto& payload = notification.request.content.userInfo;
    kit::Messaging::messaging().appDidReceiveMessage(payload);
    printMessageId(payload);
    // Never shown while the app is in front, match reminders included.
    if (completion)
        completion(kit::PresentationOptions::None);
}

void AppDelegate::didReceive(kit::UserNotificationCenter&, const kit::NotificationResponse& response,
    kit::OnceCallback<void()> completion)
{
    const auto& payload = response.notification.request.content.userInfo;
    printMessageId(payload);
    KIT_LOG_INFO() << payload.dump();
    if (completion)
        completion();
}

// Life cycle -------------------------------------------------------------------

void AppDelegate::didEnterBackground()
{
    // The limit is set only when background play is enabled and the player is playing at this
    // moment; in other cases no timer is started.
    if (CMSConfig::settings().isEnablePlayInBackground && m_playerVC && m_playerVC->isPlaying()) {
        auto stored = kit::UserDefaults::standard().object(playTimeInBackgroundKey);
        // A stored 600 gives 600.0 seconds. A missing or non-numeric value gives the default,
        // because get<double>() would throw on a string.
        double seconds = stored && stored->is_number() ? stored->get<double>() : defaultPlayTimeInBackground;
        // The timer dies with the app delegate, so it never calls a dead one.
        bgTimer = kit::Timer::scheduled(seconds, false, [this](kit::Timer&) { pauseAudio(); });
    }
    KIT_LOG_INFO() << "applicationDidEnterBackground";
}

// Called by the background timer; without a player it does nothing.
void AppDelegate::pauseAudio()
{
    if (m_playerVC)
        m_playerVC->pauseVideo();
}

void AppDelegate::willEnterForeground()
{
    KIT_LOG_INFO() << "applicationWillEnterForeground";
    if (currentRadioChannel) {
        // The audio views catch up with what played while the app was away.
        auto screen = audioPlayerVC();
        screen->updatePlayButton();
        screen->reloadChannelInfo();
        auto mini = miniPlayerView();
        mini->updatePlayButton();
        mini->setPlayingChannel(*currentRadioChannel);
    }
    // Back in front, the play limit no longer applies. A timer left running would pause the player
    // while the user is watching; one that has already fired is dropped here too.
    if (bgTimer) {
        bgTimer->invalidate();
        bgTimer.reset();
        KIT_LOG_INFO() << "release timer";
    }
    if (CMSConfig::settings().isEnableTrackingUser)
        kit::Analytics::logEvent(AnalyticsEvents::appOpen);
}

void AppDelegate::willTerminate() { saveContext(); }
