/*
 * Writes matches to JSON and reads them back through shared tables that pair a key with a member
 * of Match. The per-match helpers walk those tables, and the public pair wraps them for a whole
 * list. Because writing and reading use the same tables, a key cannot differ between the two
 * directions. The reader tolerates a bad field but not a bad element.
 */
#include "VideoEditor/MatchListObject.h"

#include <utility>

namespace MatchListObject {

namespace {

using TextField = std::optional<std::string> Match::*;
using NumberField = long long Match::*;
using FlagField = bool Match::*;

// An entry here covers both directions at once. The member type only admits optional strings, so a
// field of another type needs its own table or its own lines in both helpers.
const std::pair<const char*, TextField> textFields[] = {
    {"matchId", &Match::matchId},
    {"leagueId", &Match::leagueId},
    {"leagueName", &Match::leagueName},
    {"status", &Match::status},
    {"playingTime", &Match::playingTime},
    {"date_utc", &Match::date_utc},
    {"time_utc", &Match::time_utc},
    {"start_play", &Match::start_play},
    {"team_A_id", &Match::team_A_id},
    {"team_A_name", &Match::team_A_name},
    {"team_A_logo", &Match::team_A_logo},
    {"team_B_name", &Match::team_B_name},
    {"team_B_logo", &Match::team_B_logo},
    {"fs_A", &Match::fs_A},
    {"fs_B", &Match::fs_B},
    {"ets_A", &Match::ets_A},
    {"ets_B", &Match::ets_B},
    {"ps_A", &Match::ps_A},
    {"ps_B", &Match::ps_B},
    {"note", &Match::note},
    {"dateUTC", &Match::dateUTC},
    {"timeUTC", &Match::timeUTC},
    {"tvChannel", &Match::tvChannel},
};
const std::pair<const char*, NumberField> numberFields[] = {
    {"priority", &Match::priority},
    {"leaguePriority", &Match::leaguePriority},
    {"numAutoMin", &Match::numAutoMin},
};
const std::pair<const char*, FlagField> flagFields[] = {
    {"isAddedNoti", &Match::isAddedNoti},
    {"isShownScore", &Match::isShownScore},
};

kit::Json toJson(const Match& match)
{
    kit::Json object = kit::Json::object();
    for (const auto& [key, field] : textFields)
        object[key] = match.*field ? kit::Json(*(match.*field)) : kit::Json(nullptr);
    // Handled by hand because its type does not fit the text table; the reader has a matching line
    // that must change with it.
    object["team_B_id"] = match.team_B_id;
    for (const auto& [key, field] : numberFields)
        object[key] = match.*field;
    for (const auto& [key, field] : flagFields)
        object[key] = match.*field;
    return object;
}

std::optional<Match> matchFromJson(const kit::Json& object)
{
    if (!object.is_object())
        return std::nullopt;
    Match match;
    for (const auto& [key, field] : textFields) {
        // An absent key and a null both clear the field, while a value of another type leaves the
        // default that Match was built with.
        auto value = object.find(key);
        if (value == object.end() || value->is_null())
            match.*field = std::nullopt;
        else if (value->is_string())
            match.*field = value->get<std::string>();
    }
    if (auto value = object.find("team_B_id"); value != object.end() && value->is_string())
        match.team_B_id = value->get<std::string>();
    for (const auto& [key, field] : numberFields)
        if (auto value = object.find(key); value != object.end() && value->is_number_integer())
            match.*field = value->get<long long>();
    for (const auto& [key, field] : flagFields)
        if (auto value = object.find(key); value != object.end() && value->is_boolean())
            match.*field = value->get<bool>();
    return match;
}

} // namespace

kit::Json toJson(const std::vector<Match>& matches)
{
    kit::Json list = kit::Json::array();
    for (const auto& match : matches)
        list.push_back(toJson(match));
    return list;
}

std::optional<std::vector<Match>> fromJson(const kit::Json& object)
{
    if (!object.is_array())
        return std::nullopt;
    std::vector<Match> matches;
    for (const auto& element : object) {
        // One element that is not an object rejects the whole list, so a caller never gets part of
        // it. An empty array is valid and gives an empty list, not nothing.
        auto match = matchFromJson(element);
        if (!match)
            return std::nullopt;
        matches.push_back(std::move(*match));
    }
    return matches;
}

} // namespace MatchListObject
