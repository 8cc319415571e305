// LiveItem: a live match entry with its video and score.
//
// A plain record with defaults only; no list fills it yet.
#pragma once

#include "Core/VideoItem.h"

#include <optional>
#include <string>

struct LiveItem {
    std::optional<VideoItem> videoItem;
    std::optional<std::string> homeTeamID;
    std::optional<std::string> guestTeamID;
    std::optional<std::string> playingTime;
    long long homeScore = 0;
    long long guestScore = 0;
    bool showPlayIcon = false;

    bool operator==(const LiveItem&) const = default;
};
