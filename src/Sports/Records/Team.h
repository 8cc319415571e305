// Team: a team as an item the person can select.
//
// A plain record. The two ids start as empty texts and `isSelected` as
// false, all present, so the selection cell can toggle the flag; the other
// optional texts start absent. `leaguePriority` starts at 3.
#pragma once

#include <optional>
#include <string>

struct Team {
    std::optional<std::string> teamId = std::string();
    std::optional<std::string> leagueId = std::string();
    std::optional<std::string> teamName;
    std::optional<std::string> teamLogoURL;
    long long teamPriority = 0;
    long long leaguePriority = 3;
    std::optional<std::string> teamShortNick;
    std::optional<std::string> teamAbbrev;
    std::optional<std::string> team_Them_Color;
    std::optional<bool> isSelected = false;

    bool operator==(const Team&) const = default;
};
