// League: a league as an item the person can select.
//
// A plain record. `leagueId` starts as the empty text and `isSelected` as
// false, both present, so the selection cell can toggle the flag without
// first creating it; the other fields start absent.
#pragma once

#include <optional>
#include <string>

struct League {
    std::optional<std::string> leagueId = std::string();
    std::optional<std::string> leagueLogoURL;
    std::optional<long long> leaguePriority;
    std::optional<std::string> leagueName;
    std::optional<std::string> leagueShortNick;
    std::optional<std::string> league_Locate;
    std::optional<bool> isSelected = false;

    bool operator==(const League&) const = default;
};
