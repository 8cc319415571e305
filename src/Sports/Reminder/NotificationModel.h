// NotificationModel: local reminders five minutes before a match kicks off.
//
// Static functions only, no state: the notification centre's pending
// requests are the only record of which reminders exist. A reminder's
// identifier is the match id, so the centre holds at most one per match and
// adding it again replaces it. The model asks for no permission; callers
// turn a reminder on only once the app delegate has it.
//
// A match needs its id, league, both team names, a local "yyyy-MM-dd" day
// and an "HH:mm:ss" time: when any is missing, or the day or the time does
// not split into exactly three numbers that name a real moment, nothing is
// scheduled. Adding never touches the centre's delegate, which stays with
// the app delegate. Add and remove on the main queue; the pending-reminder
// readers answer on the main queue too.
#pragma once

#include "Core/Match.h"
#include "Sports/Data/FootballDBModel.h"
#include "kit/base/Calendar.h"
#include "kit/cloud/DataSnapshot.h"
#include "kit/services/NotificationRequest.h"

#include <optional>
#include <string>
#include <vector>

class NotificationModel {
public:
    static constexpr const char* reminderTitle = "Upcomming matches in 5 minutes";
    static constexpr const char* attachmentIdentifier = "Icon-40";
    static constexpr double secondsBeforeKickOff = 300;

    // Schedules the match's reminder (replacing one it already has). An error
    // from the centre, like a reminder time already past, is printed.
    static void addMatchNotification(const Match& match);
    // Removes the match's pending reminder; one already delivered stays.
    static void removeMatchNotification(const Match& match);

    // Reads the ids of the pending reminders, then hands them with the rest
    // to FootballDBModel::parseUpcomingMatches, which marks the matches that
    // have a reminder and calls `completion`, on the main queue.
    static void loadScheduledMatchIds(std::vector<kit::DataSnapshot> children,
        FootballDBModel::MatchListHolder holder, long long limit, FootballDBModel::MatchesCompletion completion);
    // The ids of the pending reminders, in the order added, on the main
    // queue; fits FootballDBModel::loadUpcomingMatches as its loader.
    static void loadPendingMatchIds(FootballDBModel::ReminderIdsCompletion completion);

    // The reminder as handed to the centre; nullopt for a match that cannot
    // have one (see above).
    static std::optional<kit::NotificationRequest> reminderRequest(const Match& match);
    // Second, minute, hour, day, month and year of the moment 300 seconds
    // before the local kick-off `date` ("yyyy-MM-dd") and `time`
    // ("HH:mm:ss"), in the current calendar.
    static std::optional<kit::DateComponents> reminderComponents(const std::string& date, const std::string& time);
};
