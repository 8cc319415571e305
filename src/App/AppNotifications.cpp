/*
 * Asks the notification centre for permission in two ways that share one tail. Both set the
 * delegates and ask, and after a grant read the settings back and pass them to applySettings() on
 * the main queue. The reminder's way keeps its caller waiting for the result; the push way has no
 * caller to tell, registers at once and also stores the switch. The asked key in the user defaults
 * links the runs: while it is absent, answers are logged.
 */
#include "App/AppNotifications.h"

#include "App/AppDelegate.h"
#include "Core/AnaEvent.h"
#include "Core/AnalyticsActions.h"
#include "kit/base/Checks.h"
#include "kit/base/Log.h"
#include "kit/base/Queue.h"
#include "kit/base/UserDefaults.h"
#include "kit/base/WeakBind.h"
#include "kit/cloud/Messaging.h"
#include "kit/services/RemoteNotifications.h"

namespace {

constexpr unsigned requestedNotificationOptions
    = kit::NotificationOptions::Alert | kit::NotificationOptions::Sound | kit::NotificationOptions::Badge;

void printPushMessageId(const kit::Json& payload)
{
    // Only an object has keys to search, so another kind of payload prints nothing.
    if (!payload.is_object())
        return;
    auto id = payload.find(AppDelegate::gcmMessageIDKey);
    if (id == payload.end())
        return;
    // A string id is printed bare; another JSON type goes through dump(), because
    // get<std::string>() would fail on a number.
    KIT_LOG_INFO() << "Message ID: " << (id->is_string() ? id->get<std::string>() : id->dump());
}

// Logs a first-time permission action: only until a request has completed once.
void logFirstPermissionAnswer(const char* action)
{
    // Only the key's presence counts; its stored value is not compared.
    if (!kit::UserDefaults::standard().hasKey(AppDelegate::askedNotificationKey))
        AnaEvent::logEvent(action);
}

// Has to run after applySettings(): with the key already written, logFirstPermissionAnswer() would
// drop the very answer being handled.
void rememberPermissionAsked()
{
    auto& defaults = kit::UserDefaults::standard();
    defaults.setString(AppDelegate::askedNotificationKey, "1");
    defaults.synchronize();
}

} // namespace

AppNotifications::AppNotifications(AppDelegate& app)
    : m_app(app)
{
}

void AppNotifications::becomeNotificationDelegate()
{
    // Both receive weak pointers, so the app delegate must already be held by a shared_ptr; during
    // its own construction weak_from_this() would be empty.
    kit::Messaging::messaging().setDelegate(m_app.weak_from_this());
    kit::UserNotificationCenter::current().setDelegate(m_app.weak_from_this());
}

void AppNotifications::applySettings(const kit::NotificationSettings& settings, bool recordsAnswer)
{
    KIT_ASSERT_MAIN_THREAD();
    auto& defaults = kit::UserDefaults::standard();
    switch (settings.authorizationStatus) {
    case kit::AuthorizationStatus::Authorized:
        logFirstPermissionAnswer(AnalyticsActions::registAPNGranted);
        if (recordsAnswer) {
            defaults.setBool(AppDelegate::enableRemoteNotificationKey, true);
            defaults.synchronize();
        }
        break;
    case kit::AuthorizationStatus::Denied:
        logFirstPermissionAnswer(AnalyticsActions::registAPNDenied);
        if (recordsAnswer) {
            defaults.setBool(AppDelegate::enableRemoteNotificationKey, false);
            defaults.synchronize();
        }
        break;
    // No settled answer yet: even with recordsAnswer true nothing is stored here, and the switch
    // keeps its earlier value. The request is logged on each pass, whatever the asked key says.
    case kit::AuthorizationStatus::NotDetermined:
    case kit::AuthorizationStatus::Provisional:
        kit::RemoteNotifications::registerApplication();
        AnaEvent::logEvent(AnalyticsActions::registAPNRequest);
        break;
    }
}

void AppNotifications::requestPermission(kit::OnceCallback<void(bool granted)> completion)
{
    KIT_ASSERT_MAIN_THREAD();
    becomeNotificationDelegate();
    // The caller hears its answer even when this object is gone by then;
    // only the defaults and analytics are skipped.
    auto apply = kit::weakBind(*this,
        [](AppNotifications& self, const kit::NotificationSettings& settings) { self.applySettings(settings, false); });
    // Mutable because the once-only completion is moved out of each closure into the next. It has
    // one owner at a time and is called on one path: false straight after a refusal, or true once
    // the settings have been read.
    auto answer = [completion = std::move(completion), apply](bool granted, std::optional<std::string>) mutable {
        kit::mainQueue().async([completion = std::move(completion), apply, granted]() mutable {
            if (!granted) {
                completion(false);
                return;
            }
            kit::UserNotificationCenter::current().getNotificationSettings(
                [completion = std::move(completion), apply](kit::NotificationSettings settings) mutable {
                    kit::mainQueue().async([completion = std::move(completion), apply, settings]() mutable {
                        // apply() looks for the asked key, so it runs before
                        // rememberPermissionAsked(). On a first grant the key is absent and the
                        // grant is logged; on the next one the key is found and the log stays
                        // quiet.
                        apply(settings);
                        completion(true);
                        rememberPermissionAsked();
                    });
                });
        });
    };
    kit::UserNotificationCenter::current().requestAuthorization(requestedNotificationOptions, std::move(answer));
}

void AppNotifications::registerForPush()
{
    KIT_ASSERT_MAIN_THREAD();
    becomeNotificationDelegate();
    kit::UserNotificationCenter::current().requestAuthorization(requestedNotificationOptions,
        [readSettings = kit::weakBind(*this, &AppNotifications::readGrantedSettings)](
            bool granted, std::optional<std::string>) {
            if (granted)
                kit::mainQueue().async(readSettings);
        });
    // Registration does not wait for the person's answer.
    kit::RemoteNotifications::registerApplication();
}

void AppNotifications::readGrantedSettings()
{
    // Passing true stores the remote notification switch, which the reminder's way leaves alone.
    // The asked key is written inside the same weak handler, so it is skipped together with the
    // settings when this object is gone.
    auto apply = kit::weakBind(*this, [](AppNotifications& self, const kit::NotificationSettings& settings) {
        self.applySettings(settings, true);
        rememberPermissionAsked();
    });
    // The settings are captured by value, since the callback's parameter no longer exists when the
    // queued block runs.
    kit::UserNotificationCenter::current().getNotificationSettings([apply](kit::NotificationSettings settings) {
        kit::mainQueue().async([apply, settings]() mutable { apply(settings); });
    });
}

// Static and bound to no instance, so the caller gets its state whether or not an AppNotifications
// is alive.
void AppNotifications::permissionState(kit::OnceCallback<void(int state)> completion)
{
    kit::UserNotificationCenter::current().getNotificationSettings(
        [completion = std::move(completion)](kit::NotificationSettings settings) mutable {
            // NotDetermined and Provisional both give 0. The number is worked out before the hop,
            // so only an int crosses to the main queue.
            int state = settings.authorizationStatus == kit::AuthorizationStatus::Authorized ? 1
                : settings.authorizationStatus == kit::AuthorizationStatus::Denied         ? 2
                                                                                           : 0;
            kit::mainQueue().async([completion = std::move(completion), state]() mutable { completion(state); });
        });
}

void AppNotifications::didReceiveRemoteNotification(const kit::Json& payload)
{
    kit::Messaging::messaging().appDidReceiveMessage(payload);
}

void AppNotifications::didReceiveRemoteNotification(const kit::Json&, kit::OnceCallback<void(BackgroundFetchResult)> completion)
{
    // Completes at once, before this call returns, and leaves the payload unread.
    completion(BackgroundFetchResult::NewData);
}

void AppNotifications::willPresent(const kit::DeliveredNotification& notification,
    kit::OnceCallback<void(unsigned presentationOptions)> completion)
{
    // A reference into the notification: it is used before the completion is called and is not
    // kept.
    const auto& payload = notification.request.content.userInfo;
    kit::Messaging::messaging().appDidReceiveMessage(payload);
    printPushMessageId(payload);
    // Never shown while the app is in front, match reminders included.
    completion(kit::PresentationOptions::None);
}

void AppNotifications::didReceive(const kit::NotificationResponse& response, kit::OnceCallback<void()> completion)
{
    const auto& payload = response.notification.request.content.userInfo;
    printPushMessageId(payload);
    KIT_LOG_INFO() << payload.dump();
    completion();
}
