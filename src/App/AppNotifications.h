// AppNotifications: notification permission, push registration and what
// arrives through the notification centre and the push client.
//
// Permission is asked only on demand (a match reminder, the notifications
// switch); the first grant or denial per installation is logged. Asking
// makes the app delegate the notification centre's and the push client's
// delegate. The centre answers on its own queue: every answer moves to the
// main queue before defaults, analytics, push registration or the caller's
// completion are touched, so those completions run on the main queue.
// Answers that arrive after this object is gone change no defaults.
// Notifications arriving in the foreground are never shown. The app
// delegate owns the one instance and answers its notification operations
// with it. Main thread only.
#pragma once

#include "kit/base/Json.h"
#include "kit/base/OnceCallback.h"
#include "kit/services/UserNotificationCenter.h"

#include <memory>

class AppDelegate;

// What a background fetch brought, for the push callback's completion.
enum class BackgroundFetchResult { NewData, NoData, Failed };

class AppNotifications : public std::enable_shared_from_this<AppNotifications> {
public:
    explicit AppNotifications(AppDelegate& app);

    // Permission for a match reminder: `completion` hears once whether it
    // was granted.
    void requestPermission(kit::OnceCallback<void(bool granted)> completion);
    // Asks for permission, records the answer under
    // "ENABLE_REMOTE_NOTIFICATION" and registers for push messages without
    // waiting for the answer.
    void registerForPush();
    // 1 authorised, 2 denied, 0 otherwise.
    static void permissionState(kit::OnceCallback<void(int state)> completion);

    // A push message's payload goes to the push client.
    static void didReceiveRemoteNotification(const kit::Json& payload);
    // A push message that woke the app in the background: new data.
    static void didReceiveRemoteNotification(const kit::Json& payload,
        kit::OnceCallback<void(BackgroundFetchResult)> completion);
    // Hands the payload to the push client, prints its message id and shows
    // nothing.
    static void willPresent(const kit::DeliveredNotification& notification,
        kit::OnceCallback<void(unsigned presentationOptions)> completion);
    // Prints the message id and the payload; nothing opens.
    static void didReceive(const kit::NotificationResponse& response, kit::OnceCallback<void()> completion);

private:
    void becomeNotificationDelegate();
    // After a grant: reads the settings and applies them on the main queue,
    // recording the answer.
    void readGrantedSettings();
    // Logs the first grant or denial and registers for push messages when
    // the status is neither; `recordsAnswer` also stores the answer under
    // "ENABLE_REMOTE_NOTIFICATION". Main queue.
    void applySettings(const kit::NotificationSettings& settings, bool recordsAnswer);

    AppDelegate& m_app;
};
