/*
 * Turns JSON match arrays into shared Match records. Both parsers copy the common members through
 * readMatchMembers and then let FootballUtils::localizeMatchTime rewrite the UTC day and time in
 * place. They differ in which elements they accept and in the extra fields they fill.
 */
#include "Sports/Data/MatchListParsing.h"

#include "Sports/Data/FootballUtils.h"

#include <string_view>

namespace {

// Missing member: the field keeps its value; a string: the field takes it;
// anything else: the field becomes absent.
void readText(const kit::Json& item, std::string_view key, std::optional<std::string>& field)
{
    auto found = item.find(key);
    if (found == item.end())
        return;
    if (found->is_string())
        field = found->get<std::string>();
    else
        field.reset();
}

// This overload serves team_B_id, a plain string, where empty text takes the place of an absent
// value.
void readText(const kit::Json& item, std::string_view key, std::string& field)
{
    auto found = item.find(key);
    if (found == item.end())
        return;
    field = found->is_string() ? found->get<std::string>() : std::string();
}

// The members shared by both parsers, in the service's order; "status" is
// the caller's.
void readMatchMembers(const kit::Json& item, Match& match, bool readsStatus)
{
    readText(item, "match_id", match.matchId);
    readText(item, "competition_id", match.leagueId);
    readText(item, "competition_name", match.leagueName);
    if (readsStatus)
        readText(item, "status", match.status);
    readText(item, "playing_time", match.playingTime);
    readText(item, "date_utc", match.date_utc);
    readText(item, "time_utc", match.time_utc);
    // start_play stays as the service sent it; the later localizing step changes only date_utc and
    // time_utc.
    readText(item, "start_play", match.start_play);
    readText(item, "team_A_id", match.team_A_id);
    readText(item, "team_A_name", match.team_A_name);
    readText(item, "team_A_logo", match.team_A_logo);
    readText(item, "team_B_id", match.team_B_id);
    readText(item, "team_B_name", match.team_B_name);
    readText(item, "team_B_logo", match.team_B_logo);
    readText(item, "fs_A", match.fs_A);
    readText(item, "fs_B", match.fs_B);
    readText(item, "ets_A", match.ets_A);
    readText(item, "ets_B", match.ets_B);
    readText(item, "ps_A", match.ps_A);
    readText(item, "ps_B", match.ps_B);
}

} // namespace

MatchList parseMatchList(const kit::Json& list)
{
    MatchList matches;
    if (!list.is_array())
        return matches;
    for (const auto& item : list) {
        if (!item.is_object())
            continue;
        auto match = std::make_shared<Match>();
        readMatchMembers(item, *match, true);
        readText(item, "tv_source", match->tvChannel);
        // The UTC texts must be copied before localizeMatchTime runs, because it overwrites
        // date_utc and time_utc with local values.
        match->dateUTC = match->date_utc;
        match->timeUTC = match->time_utc;
        // If either field is absent, neither is converted, and the one that is there keeps its UTC
        // text.
        FootballUtils::localizeMatchTime(*match);
        matches.push_back(std::move(match));
    }
    return matches;
}

MatchList parseFixtureList(const kit::Json& list)
{
    MatchList matches;
    if (!list.is_array())
        return matches;
    for (const auto& item : list) {
        if (!item.is_object())
            continue;
        auto status = item.find("status");
        // The type is tested before the text is read, and the comparison is case-sensitive, so
        // "fixture" is skipped.
        if (status == item.end() || !status->is_string() || status->get<std::string>() != "Fixture")
            continue;
        auto match = std::make_shared<Match>();
        readMatchMembers(item, *match, false);
        // The filter above has already proved this value, so readMatchMembers is told not to read
        // the status.
        match->status = "Fixture";
        FootballUtils::localizeMatchTime(*match);
        matches.push_back(std::move(match));
    }
    return matches;
}
