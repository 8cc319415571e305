// MatchReminderBell: what a tap on a match's reminder bell does, in one place
// for every row and tile that carries a bell.
//
// A tap sets the app delegate's reload flag. While notifications are enabled
// in the app ("ENABLE_REMOTE_NOTIFICATION"), it flips the match's reminder:
// on schedules the reminder, stores the marker "notify-" + match id, shows
// the "Match Notification" alert and lights the bell; off removes reminder
// and marker and unlights the bell. Otherwise it asks for permission first.
// A grant stores "ENABLE_REMOTE_NOTIFICATION" and turns the reminder on at
// once, so a lit bell, the marker and the pending reminder always agree. A
// refusal unlights the bell; when the system settings nevertheless say
// authorised the reminder is turned on, otherwise the app asks once more and
// then shows "Enable Notification", whose "OK" opens the app's settings page.
//
// The permission answer may come on any queue; every effect (defaults,
// match, bell, alerts) happens on the main queue. What the bell needs of the
// app (the permission question, the reminders) is Services, which the app
// implements and installs at launch (held weakly); tests install a fake.
// While none is installed a tap that needs permission does nothing and no
// reminder is scheduled or removed.
#pragma once

#include "Core/Match.h"
#include "kit/base/OnceCallback.h"

#include <functional>
#include <memory>
#include <string>

class MatchReminderBell {
public:
    static constexpr const char* enabledKey = "ENABLE_REMOTE_NOTIFICATION";
    static constexpr const char* markerPrefix = "notify-";
    static constexpr const char* litImageName = "matchTones";
    static constexpr const char* unlitImageName = "matchTonesUnLight";

    class Services {
    public:
        virtual ~Services() = default;
        // Asks for alert, sound and badge permission; answers once, on any queue.
        virtual void requestPermission(kit::OnceCallback<void(bool granted)> answer) = 0;
        // Whether the system settings say authorised; answers once, on any queue.
        virtual void readAuthorized(kit::OnceCallback<void(bool authorized)> answer) = 0;
        // Schedule and remove the local reminder of a match.
        virtual void addReminder(const Match& match) = 0;
        virtual void removeReminder(const Match& match) = 0;
    };
    static void install(std::weak_ptr<Services> services);
    // Back to none installed (tests).
    static void resetServices();
    static std::shared_ptr<Services> installed();

    // Analytics actions a bell logs when it turns the reminder on and off;
    // an empty name logs nothing.
    struct Actions {
        std::string turnedOn;
        std::string turnedOff;
    };
    static Actions detailActions(); // "match-detail-add-notification" / "...-remove-notification"

    // Shows the bell lit (true) or unlit.
    using BellImage = std::function<void(bool lit)>;

    static std::string markerKey(const Match&);
    static bool hasMarker(const Match&);
    // What a bell shows for the match: lit when a reminder is set or marked.
    static bool isLit(const Match&);

    // The tap. Without a match nothing happens.
    static void tap(const std::shared_ptr<Match>&, const Actions&, BellImage bell);

    // The two halves, for rows that decide on/off themselves; each sets the
    // reload flag too.
    static void turnOn(const std::shared_ptr<Match>&, const Actions&, const BellImage& bell);
    static void turnOff(const std::shared_ptr<Match>&, const Actions&, const BellImage& bell);

private:
    static void askPermission(const std::shared_ptr<Match>&, const Actions&, BellImage bell);
    static void enableAndTurnOn(const std::shared_ptr<Match>&, const Actions&, const BellImage& bell);
    static void presentEnableNotificationAlert();
};
