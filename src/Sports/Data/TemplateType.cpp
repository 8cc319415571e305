/*
 * One table of type and text pairs is searched from either side, so both directions agree.
 */
#include "Sports/Data/TemplateType.h"

#include <array>
#include <utility>

namespace {

// A new enumerator needs a row here and a larger array size. Without the row its text counts as
// unknown and rawValue gives an empty text.
constexpr std::array<std::pair<TemplateType, std::string_view>, 5> rawValues { {
    { TemplateType::regular, "team_point_ranking_regular" },
    { TemplateType::aggregate, "team_point_ranking_aggregate" },
    { TemplateType::group, "team_point_ranking_group" },
    { TemplateType::groupItem, "team_point_ranking_group_item" },
    { TemplateType::match, "team_point_ranking_match" },
} };

} // namespace

std::optional<TemplateType> templateTypeFromRaw(std::string_view raw)
{
    for (const auto& [type, text] : rawValues)
        if (text == raw)
            return type;
    return std::nullopt;
}

std::string rawValue(TemplateType type)
{
    for (const auto& [candidate, text] : rawValues)
        if (candidate == type)
            return std::string(text);
    return {};
}
