/*
 * Registers the application first, then messaging, and reads the token only after both.
 */
#include "kit/services/RemoteNotifications.h"

#include "kit/base/Queue.h"
#include "kit/cloud/Messaging.h"
#include "kit/ui/Application.h"

namespace kit {

void RemoteNotifications::registerApplication()
{
    Application::shared().registerForRemoteNotifications();
    auto& messaging = Messaging::messaging();
    messaging.registerForRemoteNotifications();
    auto token = messaging.deviceToken();
    // The token is captured by value, but the delegate is looked up when the block runs, so one
    // set after this call still hears the result.
    mainQueue().async([token] {
        auto delegate = Application::shared().delegate();
        if (!delegate)
            return;
        if (token)
            delegate->didRegisterForRemoteNotifications(*token);
        else
            delegate->didFailToRegisterForRemoteNotifications("Remote notification registration failed (simulated)");
    });
}

} // namespace kit
