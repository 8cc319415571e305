// RoundItem: one drawn block of a competition's standings.
//
// The standings parser gives a flat list: a `group` round is a heading item
// without rows, followed by one `groupItem` per group. `regular` and
// `groupItem` rounds carry `rankItems`; `aggregate` and `match` rounds carry
// `matchItems` (for ties, each match's `note` says which leg it is or that
// it is the total). The other list stays absent. `rankContentItem` is never
// set.
#pragma once

#include "Sports/Data/MatchListParsing.h"
#include "Sports/Data/RankContentItem.h"
#include "Sports/Data/RankItem.h"
#include "Sports/Data/TemplateType.h"

#include <optional>
#include <string>
#include <vector>

struct RoundItem {
    TemplateType templateType = TemplateType::regular;
    std::string name;
    std::optional<RankContentItem> rankContentItem;
    std::optional<std::vector<RankItem>> rankItems;
    std::optional<MatchList> matchItems;
};
