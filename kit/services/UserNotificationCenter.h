// UserNotificationCenter: local notifications, simulated on the run loop.
//
// There is no system notification service here. The centre keeps the
// authorisation answer and the pending requests in a file under the app
// home, so both survive a restart; adding a request with an identifier in
// use replaces it. While the app runs, each calendar trigger fires on the
// main run loop at its next matching second (measured on kit::clock(), so a
// ManualClock moves it): the delivered notification goes to the delegate's
// willPresent, which chooses whether it would show. The desktop host or a
// test "opens" a delivered notification with open(), which the delegate
// hears as a response. Triggers that come due while the app is not running
// are dropped, as if the person had ignored them. A delivered request with a
// badge number sets the application's icon badge.
//
// Authorisation: the first request is answered by the policy (grant, deny,
// or ask the person through the host's prompt); the answer is kept, and
// later requests get it without asking. Answers to authorisation, settings,
// pending and delivered queries, and add() completions, arrive on
// systemQueue(), never on the main queue; delegate calls run on the main
// queue. Each completion is called exactly once.
#pragma once

#include "kit/base/Date.h"
#include "kit/base/OnceCallback.h"
#include "kit/services/NotificationRequest.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kit {

// Bit values match the platform's.
namespace NotificationOptions {
enum : unsigned { Badge = 1, Sound = 2, Alert = 4, Provisional = 64 };
}
namespace PresentationOptions {
enum : unsigned { None = 0, Badge = 1, Sound = 2, Alert = 4 };
}

enum class AuthorizationStatus { NotDetermined = 0, Denied = 1, Authorized = 2, Provisional = 3 };
enum class NotificationSetting { NotSupported = 0, Disabled = 1, Enabled = 2 };

struct NotificationSettings {
    AuthorizationStatus authorizationStatus = AuthorizationStatus::NotDetermined;
    NotificationSetting alertSetting = NotificationSetting::Disabled;
    NotificationSetting soundSetting = NotificationSetting::Disabled;
    NotificationSetting badgeSetting = NotificationSetting::Disabled;
};

struct DeliveredNotification {
    Date date;
    NotificationRequest request;
};

struct NotificationResponse {
    static constexpr const char* defaultActionIdentifier = "default";
    static constexpr const char* dismissActionIdentifier = "dismiss";
    DeliveredNotification notification;
    std::string actionIdentifier = defaultActionIdentifier;
};

class UserNotificationCenter;

class UserNotificationCenterDelegate {
public:
    virtual ~UserNotificationCenterDelegate() = default;
    // A notification arrived while the app runs; `completion` takes the
    // PresentationOptions to show it with (None: not shown).
    virtual void willPresent(UserNotificationCenter&, const DeliveredNotification&,
        OnceCallback<void(unsigned presentationOptions)> completion)
    {
        completion(PresentationOptions::None);
    }
    virtual void didReceive(UserNotificationCenter&, const NotificationResponse&, OnceCallback<void()> completion)
    {
        completion();
    }
};

class UserNotificationCenter : public std::enable_shared_from_this<UserNotificationCenter> {
public:
    enum class AuthorizationPolicy { Grant, Deny, Ask };
    // The host's permission prompt: shows the question on the main queue and
    // calls `answer` once with the person's choice.
    using PermissionPrompt = std::function<void(unsigned options, OnceCallback<void(bool granted)> answer)>;
    using ErrorCompletion = OnceCallback<void(std::optional<std::string> error)>;
    using AuthorizationCompletion = OnceCallback<void(bool granted, std::optional<std::string> error)>;

    static UserNotificationCenter& current();
    // Drops the centre (tests; the next current() reads the file again, as a
    // restarted app would).
    static void reset();

    UserNotificationCenter();
    ~UserNotificationCenter();

    void setDelegate(std::weak_ptr<UserNotificationCenterDelegate> delegate);
    std::shared_ptr<UserNotificationCenterDelegate> delegate() const;

    // Completions are once-callbacks and answer on systemQueue(); each
    // answers exactly once, except a permission question the person leaves
    // unanswered.
    void requestAuthorization(unsigned options, AuthorizationCompletion completion);
    void getNotificationSettings(OnceCallback<void(NotificationSettings)> completion);

    // Main queue. The completion hears an error for a trigger that never fires.
    void add(NotificationRequest request, ErrorCompletion completion = nullptr);
    void getPendingNotificationRequests(OnceCallback<void(std::vector<NotificationRequest>)> completion);
    void removePendingNotificationRequests(const std::vector<std::string>& identifiers);
    void removeAllPendingNotificationRequests();
    void getDeliveredNotifications(OnceCallback<void(std::vector<DeliveredNotification>)> completion);
    void removeAllDeliveredNotifications();

    // The person opens a delivered notification (host, tests): the delegate
    // hears the response on the main queue. False when none has the identifier.
    bool open(const std::string& identifier, std::string actionIdentifier = NotificationResponse::defaultActionIdentifier);

    // Configuration: the policy defaults to $KICKMORA_NOTIFICATION_PERMISSION
    // ("grant", "deny" or "ask"), else grant. Ask without a prompt grants.
    void setAuthorizationPolicy(AuthorizationPolicy policy);
    void setPermissionPrompt(PermissionPrompt prompt);
    // The kept answer, and the person changing it afterwards (the host's page
    // of the app's permissions, tests): allowed gives alerts, sounds and badges.
    AuthorizationStatus authorizationStatus() const;
    void setAuthorizationStatus(AuthorizationStatus status);

private:
    struct Pending {
        NotificationRequest request;
        uint64_t generation = 0;
    };
    void load();
    void saveLocked() const;
    void schedule(const std::string& identifier, uint64_t generation, Date at);
    void fire(const std::string& identifier, uint64_t generation);
    void answerAuthorization(unsigned options, bool granted, AuthorizationCompletion completion);
    NotificationSettings settingsLocked() const;

    mutable std::mutex m_mutex;
    std::weak_ptr<UserNotificationCenterDelegate> m_delegate;
    AuthorizationStatus m_status = AuthorizationStatus::NotDetermined;
    unsigned m_grantedOptions = 0;
    std::map<std::string, Pending> m_pending;
    std::vector<std::string> m_pendingOrder; // identifiers in the order added
    std::vector<DeliveredNotification> m_delivered;
    uint64_t m_nextGeneration = 1;
    AuthorizationPolicy m_policy = AuthorizationPolicy::Grant;
    PermissionPrompt m_prompt;
};

} // namespace kit
