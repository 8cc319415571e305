// GroupItem: one group's name and table.
//
// Kept for the shape of the standings data; the parser flattens groups into
// RoundItems instead, so nothing fills this record today.
#pragma once

#include "Sports/Data/RankItem.h"

#include <optional>
#include <string>
#include <vector>

struct GroupItem {
    std::string name;
    std::optional<std::vector<RankItem>> rankItems;

    bool operator==(const GroupItem&) const = default;
};
