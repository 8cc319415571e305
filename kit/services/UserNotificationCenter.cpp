/*
 * Takes a request through two lists: add() makes it pending and queues a main-queue firing, and
 * fire() records it as delivered, leaving it pending as well when its trigger repeats. One mutex
 * guards the lists, the permission and the configuration, and calls that change the lists or the
 * permission rewrite one JSON file before they release it. A queued firing is not cancelled; it
 * carries a generation number, and fire() ignores one that no longer matches the pending entry.
 * Completions and the delegate run with the mutex released, so they may call back into the centre.
 */
#include "kit/services/UserNotificationCenter.h"

#include "kit/base/AppPaths.h"
#include "kit/base/Log.h"
#include "kit/base/Queue.h"
#include "kit/base/RunLoop.h"
#include "kit/base/SingletonResets.h"
#include "kit/ui/Application.h"

#include <algorithm>
#include <cstdlib>

namespace kit {

namespace {
// Null until current() builds a centre and again after reset(); both hold sharedMutex() while they
// touch it.
std::shared_ptr<UserNotificationCenter>& sharedCenter()
{
    static std::shared_ptr<UserNotificationCenter> center;
    return center;
}

std::mutex& sharedMutex()
{
    static std::mutex mutex;
    return mutex;
}

fs::path stateFile() { return AppPaths::library() / "Notifications" / "notifications.json"; }

// These names go into the state file, so changing one makes files already written read back as
// NotDetermined. The switch has no default, which lets a compiler warn when a status is added
// without a name.
const char* statusName(AuthorizationStatus status)
{
    switch (status) {
    case AuthorizationStatus::Denied: return "denied";
    case AuthorizationStatus::Authorized: return "authorized";
    case AuthorizationStatus::Provisional: return "provisional";
    case AuthorizationStatus::NotDetermined: break;
    }
    return "notDetermined";
}

// Searches the names statusName() writes, so both directions share one table. A status added later
// must join this list too; unknown text falls back to NotDetermined, and the next authorisation
// request is then decided afresh.
AuthorizationStatus statusFromName(const std::string& name)
{
    for (auto status : { AuthorizationStatus::Denied, AuthorizationStatus::Authorized, AuthorizationStatus::Provisional })
        if (name == statusName(status))
            return status;
    return AuthorizationStatus::NotDetermined;
}

UserNotificationCenter::AuthorizationPolicy policyFromEnvironment()
{
    const char* value = std::getenv("KICKMORA_NOTIFICATION_PERMISSION");
    // getenv() returns null for an unset variable, and a std::string cannot be built from null.
    std::string text = value ? value : "";
    if (text == "deny")
        return UserNotificationCenter::AuthorizationPolicy::Deny;
    if (text == "ask")
        return UserNotificationCenter::AuthorizationPolicy::Ask;
    // Reached for an unset variable and for text other than the two exact words above.
    return UserNotificationCenter::AuthorizationPolicy::Grant;
}
} // namespace

UserNotificationCenter& UserNotificationCenter::current()
{
    std::lock_guard lock(sharedMutex());
    auto& center = sharedCenter();
    if (!center) {
        center = std::make_shared<UserNotificationCenter>();
        // load() schedules firings bound to this object, so it cannot run in the constructor:
        // enable_shared_from_this has no owner to refer to until make_shared has finished.
        center->load();
    }
    return *center;
}

void UserNotificationCenter::reset()
{
    std::lock_guard lock(sharedMutex());
    sharedCenter().reset();
}

UserNotificationCenter::UserNotificationCenter() : m_policy(policyFromEnvironment()) { }

UserNotificationCenter::~UserNotificationCenter() = default;

// The centre holds the delegate weakly, so the caller must keep it alive. Once it is gone
// delegate() returns null, and notifications are still recorded as delivered.
void UserNotificationCenter::setDelegate(std::weak_ptr<UserNotificationCenterDelegate> delegate)
{
    std::lock_guard lock(m_mutex);
    m_delegate = std::move(delegate);
}

std::shared_ptr<UserNotificationCenterDelegate> UserNotificationCenter::delegate() const
{
    std::lock_guard lock(m_mutex);
    return m_delegate.lock();
}

void UserNotificationCenter::setAuthorizationPolicy(AuthorizationPolicy policy)
{
    std::lock_guard lock(m_mutex);
    m_policy = policy;
}

AuthorizationStatus UserNotificationCenter::authorizationStatus() const
{
    std::lock_guard lock(m_mutex);
    return m_status;
}

void UserNotificationCenter::setAuthorizationStatus(AuthorizationStatus status)
{
    std::lock_guard lock(m_mutex);
    m_status = status;
    const bool allowed = status == AuthorizationStatus::Authorized || status == AuthorizationStatus::Provisional;
    // Replaces the earlier options instead of adding to them: an allowed status gives 4 | 2 | 1 =
    // 7, while Denied and NotDetermined give 0.
    m_grantedOptions = allowed ? NotificationOptions::Alert | NotificationOptions::Sound | NotificationOptions::Badge : 0;
    saveLocked();
}

void UserNotificationCenter::setPermissionPrompt(PermissionPrompt prompt)
{
    std::lock_guard lock(m_mutex);
    m_prompt = std::move(prompt);
}

// Persistence ---------------------------------------------------------------

void UserNotificationCenter::load()
{
    auto text = readFile(stateFile());
    if (!text)
        return;
    auto json = parseJson(*text);
    if (!json || !json->is_object()) {
        KIT_LOG_ERROR() << "kit/services: the notification state file is unreadable; starting without pending requests";
        return;
    }
    std::lock_guard lock(m_mutex);
    // Each key is checked for presence and type separately, so a missing or mistyped one leaves
    // its default while the others still load.
    if (auto status = json->find("authorizationStatus"); status != json->end() && status->is_string())
        m_status = statusFromName(status->get<std::string>());
    if (auto options = json->find("grantedOptions"); options != json->end() && options->is_number_unsigned())
        m_grantedOptions = options->get<unsigned>();
    auto now = Date::now();
    if (auto pending = json->find("pending"); pending != json->end() && pending->is_array()) {
        for (const auto& item : *pending) {
            auto request = NotificationRequest::fromJson(item);
            // The first of two entries with one identifier wins; a second would put the identifier
            // into m_pendingOrder twice.
            if (!request || m_pending.count(request->identifier))
                continue;
            // Without a trigger, or past its last firing, it came due while
            // the app was not running.
            auto next = request->trigger ? request->trigger->nextTriggerDate(now) : std::nullopt;
            // load() does not save, so a request dropped here stays in the file until the next
            // change rewrites it.
            if (!next)
                continue;
            // Generations are not kept in the file. They only have to tell apart firings queued by
            // this same centre, so counting from 1 again is enough.
            uint64_t generation = m_nextGeneration++;
            m_pendingOrder.push_back(request->identifier);
            // The next statement moves the request away, so the identifier is copied first for
            // schedule().
            auto identifier = request->identifier;
            m_pending[identifier] = Pending { std::move(*request), generation };
            schedule(identifier, generation, *next);
        }
    }
    if (auto delivered = json->find("delivered"); delivered != json->end() && delivered->is_array()) {
        for (const auto& item : *delivered) {
            // value() works only on a JSON object, hence the type test before each call. Entries
            // without a usable request or a numeric date are left out, and the rest still load.
            auto request = item.is_object() ? NotificationRequest::fromJson(item.value("request", Json())) : std::nullopt;
            auto date = item.is_object() ? item.value("date", Json()) : Json();
            if (request && date.is_number())
                m_delivered.push_back({ Date { date.get<double>() }, std::move(*request) });
        }
    }
}

// The caller holds m_mutex. Each identifier in m_pendingOrder must have an entry in m_pending,
// since at() throws otherwise; that is why the two are changed together under one lock.
void UserNotificationCenter::saveLocked() const
{
    Json pending = Json::array();
    for (const auto& identifier : m_pendingOrder)
        pending.push_back(m_pending.at(identifier).request.toJson());
    Json delivered = Json::array();
    for (const auto& notification : m_delivered)
        delivered.push_back({ { "date", notification.date.secondsSince1970 }, { "request", notification.request.toJson() } });
    Json state = {
        { "authorizationStatus", statusName(m_status) },
        { "grantedOptions", m_grantedOptions },
        { "pending", pending },
        { "delivered", delivered },
    };
    // A failure to create the folder is not reported here; the write that follows then fails and
    // logs it.
    std::error_code error;
    fs::create_directories(stateFile().parent_path(), error);
    if (!writeFileAtomically(stateFile(), state.dump(2)))
        KIT_LOG_ERROR() << "kit/services: could not write the notification state file " << stateFile();
}

// Authorisation --------------------------------------------------------------

void UserNotificationCenter::requestAuthorization(unsigned options, AuthorizationCompletion completion)
{
    std::unique_lock lock(m_mutex);
    // There are three ways through. A request for provisional permission never asks; a plain
    // request asks while the status is NotDetermined or Provisional; otherwise the kept answer is
    // repeated. So Provisional can be raised to Authorized by a later plain request, while Denied
    // stays denied for both kinds.
    bool provisional = options & NotificationOptions::Provisional;
    bool undecided = m_status == AuthorizationStatus::NotDetermined
        || (m_status == AuthorizationStatus::Provisional && !provisional);
    if (!undecided || provisional) {
        if (m_status == AuthorizationStatus::NotDetermined) {
            // Provisional permission is granted quietly, without a prompt.
            m_status = AuthorizationStatus::Provisional;
            // The Provisional bit says how to ask, not what may be shown, so it is masked out: 64
            // + 4 asked for leaves 4 granted.
            m_grantedOptions = options & ~unsigned(NotificationOptions::Provisional);
            saveLocked();
        }
        bool granted = m_status == AuthorizationStatus::Authorized || m_status == AuthorizationStatus::Provisional;
        // Unlocked before the answer is queued; the result was computed under the lock, so it
        // matches the status at that moment.
        lock.unlock();
        systemQueue().async([completion = std::move(completion), granted]() mutable { completion(granted, std::nullopt); });
        return;
    }
    // Policy and prompt are copied so that the lock can be released: answerAuthorization() takes
    // the same non-recursive mutex and would deadlock if it were still held.
    auto policy = m_policy;
    auto prompt = m_prompt;
    lock.unlock();
    if (policy == AuthorizationPolicy::Ask && prompt) {
        // The prompt may answer much later, so the answer is tied weakly to the centre and does
        // not keep it alive.
        auto answer = weakBind(*this, [options, completion = std::move(completion)](UserNotificationCenter& center, bool granted) mutable {
            center.answerAuthorization(options, granted, std::move(completion));
        });
        mainQueue().async([prompt, options, answer = std::move(answer)]() mutable { prompt(options, std::move(answer)); });
        return;
    }
    // Ask without a prompt also lands here and counts as granted.
    bool granted = policy != AuthorizationPolicy::Deny;
    KIT_LOG_DEBUG() << "kit/services: notification permission (simulated) " << (granted ? "granted" : "denied")
                    << " by policy; a real device would have asked the person";
    answerAuthorization(options, granted, std::move(completion));
}

// Both the policy and the prompt end here. Only requests without the Provisional bit reach this
// point, so the options can be stored as they came. The status is saved before the completion is
// queued, so a completion that reads the settings finds the new answer.
void UserNotificationCenter::answerAuthorization(unsigned options, bool granted, AuthorizationCompletion completion)
{
    {
        std::lock_guard lock(m_mutex);
        m_status = granted ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied;
        m_grantedOptions = granted ? options : 0;
        saveLocked();
    }
    systemQueue().async([completion = std::move(completion), granted]() mutable { completion(granted, std::nullopt); });
}

// The caller holds m_mutex. The options count only under an allowed status: granted options of 5
// (Alert 4 + Badge 1) enable alerts and badges and leave sounds disabled, and a denied status
// disables all three.
NotificationSettings UserNotificationCenter::settingsLocked() const
{
    bool allowed = m_status == AuthorizationStatus::Authorized || m_status == AuthorizationStatus::Provisional;
    auto setting = [&](unsigned option) {
        return allowed && (m_grantedOptions & option) ? NotificationSetting::Enabled : NotificationSetting::Disabled;
    };
    return { m_status, setting(NotificationOptions::Alert), setting(NotificationOptions::Sound),
        setting(NotificationOptions::Badge) };
}

void UserNotificationCenter::getNotificationSettings(OnceCallback<void(NotificationSettings)> completion)
{
    completion.requireRun("notification settings");
    NotificationSettings settings;
    {
        std::lock_guard lock(m_mutex);
        settings = settingsLocked();
    }
    systemQueue().async([completion = std::move(completion), settings]() mutable { completion(settings); });
}

// Requests ---------------------------------------------------------------------

void UserNotificationCenter::add(NotificationRequest request, ErrorCompletion completion)
{
    completion.requireRun("notification add");
    // Moves the completion out of add(), so it may be called only once per call; each path below
    // returns straight after it.
    auto answer = [&completion](std::optional<std::string> error) {
        systemQueue().async(
            [completion = std::move(completion), error = std::move(error)]() mutable { completion(error); });
    };
    if (request.identifier.empty()) {
        answer("A notification request needs an identifier.");
        return;
    }
    auto now = Date::now();
    // A request without a trigger is due now. It is still stored as pending and goes through the
    // queue, so it fires after add() has queued it, not inside the call.
    std::optional<Date> fireDate = now;
    if (request.trigger) {
        fireDate = request.trigger->nextTriggerDate(now);
        if (!fireDate) {
            answer("The trigger of notification request \"" + request.identifier + "\" never fires.");
            return;
        }
    }
    std::string identifier = request.identifier;
    uint64_t generation;
    {
        std::lock_guard lock(m_mutex);
        // A new number for each add is what retires an older firing. If "a" is added as generation
        // 1 and again as 2, the first queued firing still runs, finds 2 in the map and does
        // nothing.
        generation = m_nextGeneration++;
        // A replaced request keeps its old place in the order; only a new identifier goes to the
        // end.
        if (!m_pending.count(identifier))
            m_pendingOrder.push_back(identifier);
        m_pending[identifier] = Pending { std::move(request), generation };
        saveLocked();
    }
    // Uses the saved identifier because the request itself was moved into the map above.
    schedule(identifier, generation, *fireDate);
    answer(std::nullopt);
}

// Takes no lock, so fire() and load() can call it while they hold m_mutex. The closure copies the
// identifier, which matters because the caller's string may be gone by the time it runs.
void UserNotificationCenter::schedule(const std::string& identifier, uint64_t generation, Date at)
{
    // A date already past gives a negative interval, for example -3, which is raised to 0 so that
    // the firing runs as soon as the queue allows.
    double delay = std::max(0.0, at.timeIntervalSinceNow());
    mainQueue().asyncAfter(delay, weakBind(*this, [identifier, generation](UserNotificationCenter& center) {
        center.fire(identifier, generation);
    }));
}

void UserNotificationCenter::fire(const std::string& identifier, uint64_t generation)
{
    // Copies are taken under the lock and used after it, because the pending entry may be erased
    // below and the delegate must be called unlocked.
    DeliveredNotification notification;
    std::shared_ptr<UserNotificationCenterDelegate> delegate;
    {
        std::lock_guard lock(m_mutex);
        auto found = m_pending.find(identifier);
        // Removed or replaced since this firing was scheduled.
        if (found == m_pending.end() || found->second.generation != generation)
            return;
        auto now = Date::now();
        notification = { now, found->second.request };
        // Only a repeating trigger is asked for another date; a one-off request, or a repeating
        // one with no date left, leaves the pending list.
        auto next = notification.request.trigger && notification.request.trigger->repeats
            ? notification.request.trigger->nextTriggerDate(now)
            : std::nullopt;
        if (next) {
            // Keeps the same generation, so one removal or replacement retires the whole series.
            schedule(identifier, generation, *next);
        } else {
            m_pending.erase(found);
            std::erase(m_pendingOrder, identifier);
        }
        // At most one delivered entry per identifier remains after a firing, and the newest goes
        // to the end of the list.
        std::erase_if(m_delivered, [&](const auto& item) { return item.request.identifier == identifier; });
        m_delivered.push_back(notification);
        saveLocked();
        // The shared pointer keeps the delegate alive until willPresent() has returned.
        delegate = m_delegate.lock();
    }
    KIT_LOG_DEBUG() << "kit/services: notification \"" << identifier << "\" delivered (simulated)";
    // The badge is applied before the delegate check, so it changes even when nobody listens.
    if (auto badge = notification.request.content.badge)
        Application::shared().applicationIconBadgeNumber = *badge;
    if (!delegate)
        return;
    auto title = notification.request.content.title;
    delegate->willPresent(*this, notification, [title](unsigned options) {
        if (options & (PresentationOptions::Alert | PresentationOptions::Sound | PresentationOptions::Badge))
            KIT_LOG_DEBUG() << "kit/services: a real device would now show \"" << title << "\" over the app";
    });
}

void UserNotificationCenter::getPendingNotificationRequests(OnceCallback<void(std::vector<NotificationRequest>)> completion)
{
    completion.requireRun("pending notifications");
    std::vector<NotificationRequest> requests;
    {
        std::lock_guard lock(m_mutex);
        // Walks m_pendingOrder because the map is sorted by identifier and would lose the order of
        // adding.
        for (const auto& identifier : m_pendingOrder)
            requests.push_back(m_pending.at(identifier).request);
    }
    systemQueue().async([completion = std::move(completion), requests = std::move(requests)]() mutable { completion(requests); });
}

void UserNotificationCenter::removePendingNotificationRequests(const std::vector<std::string>& identifiers)
{
    std::lock_guard lock(m_mutex);
    bool changed = false;
    for (const auto& identifier : identifiers) {
        // erase() returns 0 for an unknown identifier, which is skipped. The queued firing stays
        // in the queue and finds no entry when it runs; the file is written once at the end, and
        // only if something went.
        if (m_pending.erase(identifier)) {
            std::erase(m_pendingOrder, identifier);
            changed = true;
        }
    }
    if (changed)
        saveLocked();
}

void UserNotificationCenter::removeAllPendingNotificationRequests()
{
    std::lock_guard lock(m_mutex);
    // m_nextGeneration is left alone: starting it again could let an old queued firing match a
    // request added later under the same identifier.
    m_pending.clear();
    m_pendingOrder.clear();
    saveLocked();
}

void UserNotificationCenter::getDeliveredNotifications(OnceCallback<void(std::vector<DeliveredNotification>)> completion)
{
    completion.requireRun("delivered notifications");
    std::vector<DeliveredNotification> delivered;
    {
        std::lock_guard lock(m_mutex);
        delivered = m_delivered;
    }
    systemQueue().async([completion = std::move(completion), delivered = std::move(delivered)]() mutable { completion(delivered); });
}

void UserNotificationCenter::removeAllDeliveredNotifications()
{
    std::lock_guard lock(m_mutex);
    m_delivered.clear();
    saveLocked();
}

// True means a delivered notification was found and the response queued, not that a delegate has
// heard it. The notification stays in the delivered list, so it can be opened again.
bool UserNotificationCenter::open(const std::string& identifier, std::string actionIdentifier)
{
    std::optional<DeliveredNotification> notification;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& item : m_delivered)
            if (item.request.identifier == identifier)
                notification = item;
    }
    if (!notification)
        return false;
    auto response = NotificationResponse { *notification, std::move(actionIdentifier) };
    mainQueue().async(weakBind(*this, [response = std::move(response)](UserNotificationCenter& center) {
        // The delegate is looked up when the response runs, so one set after open() returned still
        // hears it.
        if (auto delegate = center.delegate())
            delegate->didReceive(center, response, [] { });
    }));
    return true;
}

// Tests start every case from the first state (kit/base/SingletonResets.h).
const SingletonReset singletonResetUserNotificationCenter { &UserNotificationCenter::reset };

} // namespace kit
