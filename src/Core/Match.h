// Match: one football match as the football service and the remote database
// describe it.
//
// A plain record filled field by field by the football parsers; the field
// names follow the service's keys. Ids, league name and kick-off text start
// empty, the other texts absent. `date_utc` and `time_utc` hold local time
// after parsing; `dateUTC` and `timeUTC` keep the service's original texts.
#pragma once

#include "Core/GuessMatchItem.h"

#include <optional>
#include <string>

struct Match {
    std::optional<std::string> matchId = std::string();
    std::optional<std::string> leagueId = std::string();
    std::optional<std::string> leagueName = std::string();
    // The service's state; "Fixture" and "Playing" are tested for.
    std::optional<std::string> status;
    // Minute of play, as digits.
    std::optional<std::string> playingTime;
    std::optional<std::string> date_utc;
    std::optional<std::string> time_utc;
    std::optional<std::string> start_play = std::string();
    std::optional<std::string> team_A_id = std::string();
    std::optional<std::string> team_A_name;
    std::optional<std::string> team_A_logo;
    std::string team_B_id;
    std::optional<std::string> team_B_name;
    std::optional<std::string> team_B_logo;
    std::optional<std::string> fs_A;
    std::optional<std::string> fs_B;
    std::optional<std::string> ets_A;
    std::optional<std::string> ets_B;
    std::optional<std::string> ps_A;
    std::optional<std::string> ps_B;
    // Database records with 0 or less are left out of upcoming lists.
    long long priority = 0;
    long long leaguePriority = 10000;
    // A local reminder is scheduled for the match.
    bool isAddedNoti = false;
    // Minutes the live cells' timers add to `playingTime`.
    long long numAutoMin = 0;
    // "Total score", "Leg 1 of 2" or "Leg 2 of 2" in a two-leg tie.
    std::optional<std::string> note;
    std::optional<GuessMatchItem> guessItem;
    bool isShownScore = false;
    std::optional<std::string> dateUTC;
    std::optional<std::string> timeUTC;
    std::optional<std::string> tvChannel;

    bool operator==(const Match&) const = default;
};
