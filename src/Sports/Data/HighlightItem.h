// HighlightItem: a highlight video with the match it belongs to.
//
// Kept for the shape of the highlight data; the highlight parser gives
// VideoItems directly, so nothing makes or reads this record today.
#pragma once

#include "Core/VideoItem.h"

#include <optional>
#include <string>

struct HighlightItem {
    std::optional<VideoItem> videoItem;
    std::optional<std::string> leagueID;
    std::optional<std::string> homeTeamID;
    std::optional<std::string> guestTeamID;
    long long homeScore = 0;
    long long guestScore = 0;

    bool operator==(const HighlightItem&) const = default;
};
