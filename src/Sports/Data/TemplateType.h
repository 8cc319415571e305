// TemplateType: how one round of a competition's standings is drawn.
//
// The service names a round's template with a text; templateTypeFromRaw
// gives none for any text it does not know, so unknown rounds can be left
// out. `groupItem` is never sent: the standings parser makes it for each
// group of a `group` round.
#pragma once

#include <optional>
#include <string>
#include <string_view>

enum class TemplateType {
    regular, // one league table
    aggregate, // two-leg ties with their total
    group, // heading of a set of group tables
    groupItem, // one group's table
    match, // a list of matches
};

std::optional<TemplateType> templateTypeFromRaw(std::string_view raw);
std::string rawValue(TemplateType type);
