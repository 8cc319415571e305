/*
 * Turns a tap on a bell into changes to the match, its stored marker and its scheduled reminder.
 * When the enabled key is set, tap goes straight to turnOn or turnOff; otherwise it goes through
 * askPermission, whose positive answers reach turnOn by way of enableAndTurnOn. The only state
 * held here is a weak pointer to the services, locked afresh at each use, so a chain of answers
 * notices at its next step when they have gone.
 */
#include "Sports/Reminder/MatchReminderBell.h"

#include "Core/AnaEvent.h"
#include "Core/StoreContainer.h"
#include "Core/Utils.h"
#include "kit/base/Queue.h"
#include "kit/base/SingletonResets.h"
#include "kit/base/UserDefaults.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Application.h"

namespace {

// The static is built on the first call, so install works however early it runs. Whoever installs
// the services must keep them alive, because this pointer does not.
std::weak_ptr<MatchReminderBell::Services>& installedReminderServices()
{
    static std::weak_ptr<MatchReminderBell::Services> services;
    return services;
}

void logIfNamed(const std::string& action)
{
    if (!action.empty())
        AnaEvent::logEvent(action);
}

// Calling an empty std::function throws, so a caller with no image to update may pass none.
void show(const MatchReminderBell::BellImage& bell, bool lit)
{
    if (bell)
        bell(lit);
}

} // namespace

void MatchReminderBell::install(std::weak_ptr<Services> services) { installedReminderServices() = std::move(services); }

void MatchReminderBell::resetServices() { installedReminderServices().reset(); }

std::shared_ptr<MatchReminderBell::Services> MatchReminderBell::installed() { return installedReminderServices().lock(); }

MatchReminderBell::Actions MatchReminderBell::detailActions()
{
    return { "match-detail-add-notification", "match-detail-remove-notification" };
}

// Id "42" gives "notify-42"; a match without an id gives the bare prefix.
std::string MatchReminderBell::markerKey(const Match& match) { return markerPrefix + match.matchId.value_or(""); }

bool MatchReminderBell::hasMarker(const Match& match)
{
    // Only the presence of the key counts, not the text stored under it.
    return kit::UserDefaults::standard().stringForKey(markerKey(match)).has_value();
}

// The flag lives in the Match object and the marker in the defaults, so a newly built match whose
// flag is still false shows lit through its marker.
bool MatchReminderBell::isLit(const Match& match) { return match.isAddedNoti || hasMarker(match); }

void MatchReminderBell::tap(const std::shared_ptr<Match>& match, const Actions& actions, BellImage bell)
{
    if (!match)
        return;
    // Set before the branches, so the flag is raised even when permission is later refused.
    ReloadFlags::shared().isShouldReload = true;
    if (!Utils::boolValue(enabledKey)) {
        askPermission(match, actions, std::move(bell));
        return;
    }
    if (match->isAddedNoti)
        turnOff(match, actions, bell);
    else
        turnOn(match, actions, bell);
}

// The match must not be null here or in turnOff; only tap checks it. The flag changes before the
// services are called, so addReminder sees the match already marked.
void MatchReminderBell::turnOn(const std::shared_ptr<Match>& match, const Actions& actions, const BellImage& bell)
{
    ReloadFlags::shared().isShouldReload = true;
    match->isAddedNoti = true;
    show(bell, true);
    if (auto services = installed())
        services->addReminder(*match);
    Utils::showAlert("Match Notification", "This match will be notified before starting 5 minutes.");
    auto& defaults = kit::UserDefaults::standard();
    defaults.setString(markerKey(*match), "1");
    defaults.synchronize();
    logIfNamed(actions.turnedOn);
}

void MatchReminderBell::turnOff(const std::shared_ptr<Match>& match, const Actions& actions, const BellImage& bell)
{
    ReloadFlags::shared().isShouldReload = true;
    match->isAddedNoti = false;
    show(bell, false);
    if (auto services = installed())
        services->removeReminder(*match);
    auto& defaults = kit::UserDefaults::standard();
    defaults.removeObject(markerKey(*match));
    defaults.synchronize();
    logIfNamed(actions.turnedOff);
}

// Works in up to three steps: ask, read the system settings after a refusal, then ask again. Each
// closure holds its own copies of the match pointer, actions and bell, so the match outlives the
// caller while an answer is pending.
void MatchReminderBell::askPermission(const std::shared_ptr<Match>& match, const Actions& actions, BellImage bell)
{
    auto services = installed();
    if (!services)
        return;
    // Answers may arrive on the system's queue; all effects move to the main queue.
    services->requestPermission([match, actions, bell](bool granted) {
        kit::mainQueue().async([match, actions, bell, granted] {
            if (granted) {
                enableAndTurnOn(match, actions, bell);
                return;
            }
            show(bell, false);
            // Locked again rather than captured, so a pending answer does not keep the services
            // alive. If they are gone, the settings cannot be read and the alert comes at once.
            auto services = installed();
            if (!services) {
                presentEnableNotificationAlert();
                return;
            }
            services->readAuthorized([match, actions, bell](bool authorized) {
                kit::mainQueue().async([match, actions, bell, authorized] {
                    if (authorized) {
                        enableAndTurnOn(match, actions, bell);
                        return;
                    }
                    auto services = installed();
                    if (!services) {
                        presentEnableNotificationAlert();
                        return;
                    }
                    // This answer only signals that the alert may now appear; its value is not
                    // used.
                    services->requestPermission([](bool) { kit::mainQueue().async([] { presentEnableNotificationAlert(); }); });
                });
            });
        });
    });
}

void MatchReminderBell::enableAndTurnOn(const std::shared_ptr<Match>& match, const Actions& actions, const BellImage& bell)
{
    auto& defaults = kit::UserDefaults::standard();
    // Stored before turnOn, so the next tap on a bell skips the permission question.
    defaults.setBool(enabledKey, true);
    defaults.synchronize();
    turnOn(match, actions, bell);
}

void MatchReminderBell::presentEnableNotificationAlert()
{
    auto top = kit::topViewController();
    // Without a controller to present from, the alert is skipped.
    if (!top)
        return;
    auto alert = kit::AlertController::make("Enable Notification", "please enable notifications in settings");
    alert->addAction(kit::AlertAction::make("Cancel", kit::AlertAction::Style::Default));
    alert->addAction(kit::AlertAction::make("OK", kit::AlertAction::Style::Default, [](kit::AlertAction&) {
        auto& application = kit::Application::shared();
        if (application.canOpenURL(kit::Application::openSettingsURLString))
            application.openURL(kit::Application::openSettingsURLString);
    }));
    top->present(alert, true);
}

// Tests start every case from the first state (kit/base/SingletonResets.h).
static const kit::SingletonReset singletonResetMatchReminderBell { &MatchReminderBell::resetServices };
