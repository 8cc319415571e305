// FootballDBModel: turns realtime-database snapshots into the football
// lists the home feed, the player and the match detail show.
//
// Static functions only, no state. Callers own the database queries and
// hand each snapshot they receive to one reader, which answers through its
// completion exactly once. A node that holds nothing gives an empty list
// (the holder's current list for upcoming matches), never an error. Records
// that are not dictionaries, or that the shared video parser finds
// malformed, are left out.
//
// - Priority videos: priority above 0, highest first, equal priorities in
//   key order.
// - Live videos: records with "isLive" true and priority above 0, highest
//   priority first, equal priorities newest key first.
// - Upcoming matches: kick-offs from the current second on, priority above
//   0, in key order, each marked `isAddedNoti` when a pending reminder has
//   its match id.
//
// Threads: the video readers answer at once on the calling queue (the main
// queue, where snapshots arrive). The upcoming-match reader answers on the
// queue the reminder-id loader answers on, which for the notification
// centre is NOT the main queue: callers move to the main queue before they
// touch any view.
#pragma once

#include "Core/Match.h"
#include "Core/VideoItem.h"
#include "Sports/Data/MatchListParsing.h"
#include "kit/base/Json.h"
#include "kit/base/OnceCallback.h"
#include "kit/cloud/DataSnapshot.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class FootballDBModel {
public:
    using VideosCompletion = kit::OnceCallback<void(std::vector<VideoItem>)>;
    using MatchesCompletion = kit::OnceCallback<void(MatchList)>;
    // The match list being built for one database request; the caller makes
    // a new, empty one per request.
    using MatchListHolder = std::shared_ptr<MatchList>;
    using ReminderIdsCompletion = kit::OnceCallback<void(std::vector<std::string>)>;
    // Gathers the identifiers of the pending match reminders (each one a
    // match id) and answers once, on any queue.
    using ReminderIdsLoader = std::function<void(ReminderIdsCompletion)>;

    // The app's loader: the notification centre's pending requests, whose
    // identifiers are match ids. Answers on the centre's queue, not main.
    static void pendingMatchReminderIds(ReminderIdsCompletion completion);

    static void loadPriorityVideos(const kit::DataSnapshot& snapshot, VideosCompletion completion);
    static void loadLiveVideos(const kit::DataSnapshot& snapshot, VideosCompletion completion);

    // With children, asks `loadReminderIds` (null: no reminders) and then
    // runs parseUpcomingMatches on the queue it answers on. With the default
    // loader that is the notification centre's queue: the completion must hop
    // to the main queue before touching screens. A loader that never answers
    // means no completion.
    static void loadUpcomingMatches(const kit::DataSnapshot& snapshot, MatchListHolder holder, long long limit,
        MatchesCompletion completion, ReminderIdsLoader loadReminderIds = pendingMatchReminderIds);

    // Appends the children's upcoming matches to `holder` in key order and
    // hands the holder's list to `completion`. Before each append, a holder
    // already longer than `limit` stops the reading, so the list can reach
    // limit + 1 matches; a negative limit gives none.
    static void parseUpcomingMatches(const std::vector<std::string>& reminderIds,
        const std::vector<kit::DataSnapshot>& children, const MatchListHolder& holder, long long limit,
        MatchesCompletion completion);

    // One upcoming-match record. A kick-off before the current second gives
    // a match with only the local `start_play` and priority 0. Otherwise the
    // ids, names, logos and status are read, `date_utc`/`time_utc` hold the
    // local day and time, and `priority` is the record's, else 1.
    static Match parseMatchRecord(const kit::Json& record);

    // Whether a local "yyyy-MM-dd HH:mm:ss" starts at or after the current
    // whole second; unreadable text counts as upcoming.
    static bool isUpcoming(const std::string& localStart);
};
