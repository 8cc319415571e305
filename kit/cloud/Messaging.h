// Messaging: the push-messaging client, simulated.
//
// There is no push service here. registerForRemoteNotifications() issues a
// device token and a registration token on the next main-queue turn (or
// fails, when told to) and tells the delegate; deliverMessage() hands a
// payload to the app as if the service had pushed it. What a real client
// would have done is logged (without the tokens). Main-thread type.
#pragma once

#include "kit/base/Json.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class MessagingDelegate {
public:
    virtual ~MessagingDelegate() = default;
    virtual void messagingDidReceiveRegistrationToken(const std::string& /*token*/) { }
    virtual void messagingDidFailToRegister(const std::string& /*reason*/) { }
    virtual void messagingDidReceiveMessage(const Json& /*payload*/) { }
};

class Messaging {
public:
    static Messaging& messaging();
    // Forgets tokens, delegate, messages and test settings.
    static void reset();

    void setDelegate(std::weak_ptr<MessagingDelegate>);
    void registerForRemoteNotifications();
    // 64 hex digits; nullopt until registered.
    const std::optional<std::string>& deviceToken() const { return m_deviceToken; }
    // The messaging service's token for this install; nullopt until registered.
    const std::optional<std::string>& registrationToken() const { return m_registrationToken; }

    // Notes a message the app received (the app reports each one).
    void appDidReceiveMessage(const Json& payload);
    const std::vector<Json>& receivedMessages() const { return m_received; }
    // Delivers a payload as if pushed: the delegate hears it on the next turn.
    void deliverMessage(const Json& payload);

    // Tests: make the next registrations fail.
    void setRegistrationFails(bool fails) { m_registrationFails = fails; }

private:
    std::weak_ptr<MessagingDelegate> m_delegate;
    std::optional<std::string> m_deviceToken;
    std::optional<std::string> m_registrationToken;
    std::vector<Json> m_received;
    bool m_registrationFails = false;
};

} // namespace kit
