/*
 * Imitates push registration and delivery with random tokens and main-queue blocks. Registration
 * settles its outcome and makes the tokens during the call, then queues the delegate's callback.
 * deliverMessage() queues a payload the same way but does not add it to receivedMessages(); that
 * list grows only through appDidReceiveMessage().
 */
#include "kit/cloud/Messaging.h"

#include "kit/base/Log.h"
#include "kit/base/Queue.h"
#include "kit/base/SingletonResets.h"

#include <random>

namespace kit {

namespace {
std::unique_ptr<Messaging>& sharedMessaging()
{
    static std::unique_ptr<Messaging> messaging;
    return messaging;
}

std::string randomText(size_t length, std::string_view alphabet)
{
    static std::random_device device;
    // Both bounds are inclusive, hence the minus one; the alphabet must not be empty.
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    std::string text;
    for (size_t index = 0; index < length; ++index)
        text += alphabet[pick(device)];
    return text;
}
}

Messaging& Messaging::messaging()
{
    auto& shared = sharedMessaging();
    if (!shared)
        shared = std::make_unique<Messaging>();
    return *shared;
}

// References taken from messaging() earlier are dead after this; the next call makes a new
// instance.
void Messaging::reset() { sharedMessaging().reset(); }

void Messaging::setDelegate(std::weak_ptr<MessagingDelegate> delegate) { m_delegate = std::move(delegate); }

void Messaging::registerForRemoteNotifications()
{
    if (m_registrationFails) {
        KIT_LOG_DEBUG() << "kit/cloud: push registration (simulated) failed as configured";
        // The block holds the delegate set at this moment, weakly: a later setDelegate() does not
        // redirect it, and a delegate destroyed meanwhile is skipped.
        mainQueue().async([delegate = m_delegate] {
            if (auto receiver = delegate.lock())
                receiver->messagingDidFailToRegister("Push registration failed (simulated)");
        });
        return;
    }
    // Tokens are made once per instance, so registering again reports the same registration token.
    if (!m_deviceToken) {
        m_deviceToken = randomText(64, "0123456789abcdef");
        m_registrationToken = randomText(22, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_") + ":sim";
    }
    KIT_LOG_DEBUG() << "kit/cloud: push registration (simulated): a real client would now send the device token to the push service";
    mainQueue().async([delegate = m_delegate, token = *m_registrationToken] {
        if (auto receiver = delegate.lock())
            receiver->messagingDidReceiveRegistrationToken(token);
    });
}

void Messaging::appDidReceiveMessage(const Json& payload) { m_received.push_back(payload); }

void Messaging::deliverMessage(const Json& payload)
{
    mainQueue().async([delegate = m_delegate, payload] {
        if (auto receiver = delegate.lock())
            receiver->messagingDidReceiveMessage(payload);
    });
}

// Tests start every case from the first state (kit/base/SingletonResets.h).
const SingletonReset singletonResetMessaging { &Messaging::reset };

} // namespace kit
