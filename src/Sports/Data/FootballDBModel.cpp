/*
 * Filters database children into video and match lists and orders them. The two video readers work
 * in one pass: parse a child, drop it unless its priority is above 0, sort, answer. Upcoming
 * matches take two stages: loadUpcomingMatches first asks for reminder ids, and the closure it
 * hands over runs parseUpcomingMatches once they arrive. There parseMatchRecord signals a match to
 * drop through priority 0, the same test that hides a record by its own priority. The holder's
 * list is the state both stages share.
 */
#include "Sports/Data/FootballDBModel.h"

#include "Core/FirebaseDBModel.h"
#include "Core/LenientJson.h"
#include "Core/ReversedSnapshotChildren.h"
#include "Sports/Data/FootballUtils.h"
#include "Sports/Data/KickOffText.h"
#include "kit/base/DateFormatter.h"
#include "kit/base/Log.h"
#include "kit/base/TimeZone.h"
#include "kit/services/UserNotificationCenter.h"

#include <algorithm>
#include <cmath>

namespace {

void sortHighestPriorityFirst(std::vector<VideoItem>& videos)
{
    // The sort must be stable, because ties keep the order the caller collected them in:
    // priorities 2, 5, 2 become 5, then the first 2, then the second.
    std::stable_sort(videos.begin(), videos.end(),
        [](const VideoItem& left, const VideoItem& right) { return left.priority > right.priority; });
}

void readText(const kit::Json& record, const char* key, std::optional<std::string>& field)
{
    // A missing or non-string member leaves the field untouched, so a numeric match_id does not
    // become text.
    if (auto value = LenientJson::member(record, key); value && value->is_string())
        field = value->get<std::string>();
}

} // namespace

void FootballDBModel::loadPriorityVideos(const kit::DataSnapshot& snapshot, VideosCompletion completion)
{
    std::vector<VideoItem> videos;
    for (const auto& child : snapshot.children()) {
        auto video = FirebaseDBModel::parseVideoItem(child.value());
        if (video && video->priority > 0)
            videos.push_back(std::move(*video));
    }
    sortHighestPriorityFirst(videos);
    completion(std::move(videos));
}

void FootballDBModel::loadLiveVideos(const kit::DataSnapshot& snapshot, VideosCompletion completion)
{
    std::vector<VideoItem> videos;
    // Walking backwards is what puts newer keys first among equal priorities, since the later sort
    // keeps the order of ties.
    for (const auto& child : reversedSnapshotChildren(snapshot)) {
        auto isLive = LenientJson::member(child.value(), "isLive");
        // Only a JSON boolean true counts; a 1 or the text "true" leaves the record out.
        if (!isLive || !isLive->is_boolean() || !isLive->get<bool>())
            continue;
        // A record read as empty (priority 0 or less) would show as a blank
        // row; leave it out like the priority list does.
        auto video = FirebaseDBModel::parseVideoItem(child.value());
        if (video && video->priority > 0)
            videos.push_back(std::move(*video));
    }
    sortHighestPriorityFirst(videos);
    completion(std::move(videos));
}

void FootballDBModel::pendingMatchReminderIds(ReminderIdsCompletion completion)
{
    kit::UserNotificationCenter::current().getPendingNotificationRequests(
        [completion = std::move(completion)](std::vector<kit::NotificationRequest> requests) mutable {
            std::vector<std::string> identifiers;
            for (const auto& request : requests) {
                KIT_LOG_INFO() << "match setted Noti: " << request.identifier << "\n";
                identifiers.push_back(request.identifier);
            }
            completion(std::move(identifiers));
        });
}

void FootballDBModel::loadUpcomingMatches(const kit::DataSnapshot& snapshot, MatchListHolder holder,
    long long limit, MatchesCompletion completion, ReminderIdsLoader loadReminderIds)
{
    // parseUpcomingMatches dereferences the holder without a check, so a null one is replaced
    // before anything uses it.
    if (!holder)
        holder = std::make_shared<MatchList>();
    if (!snapshot.exists()) {
        completion(*holder);
        return;
    }
    auto children = snapshot.children();
    // The closure owns the children and a share of the holder, because the loader may answer after
    // this call has returned and the snapshot reference has ended.
    auto parse = [children = std::move(children), holder, limit, completion = std::move(completion)](
                     std::vector<std::string> reminderIds) mutable {
        parseUpcomingMatches(reminderIds, children, holder, limit, std::move(completion));
    };
    if (!loadReminderIds) {
        parse({});
        return;
    }
    loadReminderIds(std::move(parse));
}

void FootballDBModel::parseUpcomingMatches(const std::vector<std::string>& reminderIds,
    const std::vector<kit::DataSnapshot>& children, const MatchListHolder& holder, long long limit,
    MatchesCompletion completion)
{
    MatchList& list = *holder;
    for (const auto& child : children) {
        if (!child.value().is_object())
            continue;
        auto match = std::make_shared<Match>(parseMatchRecord(child.value()));
        // A match that has already started carries no id, so the field is tested before it is
        // dereferenced.
        if (match->matchId && !match->matchId->empty()
            && std::find(reminderIds.begin(), reminderIds.end(), *match->matchId) != reminderIds.end())
            match->isAddedNoti = true;
        if (match->priority <= 0)
            continue;
        // Matches already in the holder count too. With limit 2 and an empty holder, sizes 0, 1
        // and 2 pass and the fourth qualifying match stops the loop; records dropped above never
        // reach this test.
        if (static_cast<long long>(list.size()) > limit)
            break;
        list.push_back(std::move(match));
    }
    completion(list);
}

Match FootballDBModel::parseMatchRecord(const kit::Json& record)
{
    Match match;
    // This sets start_play even for unreadable text, which comes back unchanged, so the
    // dereference below has a value and "TBD" goes on as upcoming.
    match.start_play = FootballUtils::toLocalTime(LenientJson::text(record, "start_play"));
    if (!isUpcoming(*match.start_play)) {
        match.priority = 0;
        return match;
    }
    readText(record, "match_id", match.matchId);
    readText(record, "competition_id", match.leagueId);
    readText(record, "competition_name", match.leagueName);
    readText(record, "status", match.status);
    readText(record, "team_A_id", match.team_A_id);
    readText(record, "team_A_name", match.team_A_name);
    readText(record, "team_A_logo", match.team_A_logo);
    // Unlike its neighbours, team_B_id is not optional, so readText cannot take it.
    if (auto teamB = LenientJson::member(record, "team_B_id"); teamB && teamB->is_string())
        match.team_B_id = teamB->get<std::string>();
    readText(record, "team_B_name", match.team_B_name);
    readText(record, "team_B_logo", match.team_B_logo);
    splitKickOff(match);
    // The default of 1 passes the filter in parseUpcomingMatches, while an explicit 0 in the
    // record hides the match.
    match.priority = LenientJson::isPresent(record, "priority") ? LenientJson::integer(record, "priority") : 1;
    return match;
}

bool FootballDBModel::isUpcoming(const std::string& localStart)
{
    auto start = kit::DateFormatter::forThisThread("yyyy-MM-dd HH:mm:ss", kit::TimeZone::current()).date(localStart);
    if (!start)
        return true;
    // Whole seconds: a match kicking off in the current second still counts.
    double currentSecond = std::floor(kit::Date::now().secondsSince1970);
    // With the clock at 1000.7 the floor gives 1000, so a start at 1000 passes and one at 999 does
    // not.
    return start->secondsSince1970 >= currentSecond;
}
