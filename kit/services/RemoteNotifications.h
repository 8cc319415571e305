// RemoteNotifications: the application's registration for push messages.
//
// registerApplication() stands in for the platform's registration: it marks
// the application registered, has the push-messaging stand-in (kit/cloud
// Messaging) issue its device token, and hands that token, or the failure,
// to the application delegate on a later main-queue turn. Call it on the
// main queue.
#pragma once

namespace kit {

class RemoteNotifications {
public:
    static void registerApplication();
};

} // namespace kit
