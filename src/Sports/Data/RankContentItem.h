// RankContentItem: a round's content as one nested record (name, matches,
// groups).
//
// Kept for the shape of the standings data; the parser fills RoundItem
// directly, so nothing makes or reads this record today.
#pragma once

#include "Sports/Data/GroupItem.h"
#include "Sports/Data/MatchListParsing.h"

#include <optional>
#include <string>
#include <vector>

struct RankContentItem {
    std::string name;
    std::optional<MatchList> mathItems;
    std::optional<std::vector<GroupItem>> groupItems;
};
