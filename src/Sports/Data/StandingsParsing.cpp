/*
 * Each parser walks one array of the reply and builds a record per element. Three entry points
 * take a whole reply and look under "content"; the others take an inner object with a "data"
 * array, or one element of it. Standings rounds branch on their template into table rows or
 * matches. Every match, from round lists, match rounds and ties alike, ends in parseMatchItem, so
 * a change to its fields shows in all of them.
 */
#include "Sports/Data/StandingsParsing.h"

#include "Sports/Data/FootballUtils.h"
#include "Sports/Data/KickOffText.h"
#include "Core/LenientJson.h"

namespace {

const kit::Json& objectOrEmpty(const kit::Json* object)
{
    static const kit::Json empty = kit::Json::object();
    return object ? *object : empty;
}

// An absent key leaves the field as it was, so a reader can still tell "not sent" from "sent
// empty".
void setIfPresent(const kit::Json& object, const char* key, std::optional<std::string>& field)
{
    if (LenientJson::isPresent(object, key))
        field = LenientJson::text(object, key);
}

} // namespace

std::vector<RoundItem> parseRankRounds(const kit::Json& reply)
{
    std::vector<RoundItem> rounds;
    for (const auto& round : LenientJson::array(reply, "content.rounds")) {
        // A round without a content object still goes through the switch: it gives an item with no
        // name and an empty list instead of vanishing.
        const kit::Json& content = objectOrEmpty(LenientJson::object(round, "content"));
        RoundItem item;
        if (LenientJson::isPresent(content, "name"))
            item.name = LenientJson::text(content, "name");

        // groupItem is made here, never taken from the reply.
        auto type = templateTypeFromRaw(LenientJson::text(round, "template"));
        // The service's text for a group item does map to a type, so it has to be turned away here
        // along with texts that map to nothing. The test for no type comes first because the
        // second half dereferences it.
        if (!type || *type == TemplateType::groupItem)
            continue;
        item.templateType = *type;
        switch (*type) {
        case TemplateType::regular:
            item.rankItems = parseRankItems(content);
            rounds.push_back(std::move(item));
            break;
        case TemplateType::aggregate:
            item.matchItems = parseAggregateTies(content);
            rounds.push_back(std::move(item));
            break;
        case TemplateType::match:
            item.matchItems = parseMatchItems(content);
            rounds.push_back(std::move(item));
            break;
        case TemplateType::group:
            // The heading goes in before its groups, so a round with 3 groups adds 4 items in
            // drawing order. `item` is moved from here, so the loop below must not read it.
            rounds.push_back(std::move(item));
            for (const auto& group : LenientJson::array(content, "data")) {
                RoundItem groupRound;
                groupRound.templateType = TemplateType::groupItem;
                groupRound.name = LenientJson::text(group, "name");
                groupRound.rankItems = parseRankItems(group);
                rounds.push_back(std::move(groupRound));
            }
            break;
        // Filtered out above; the case keeps the switch complete over the enum.
        case TemplateType::groupItem:
            break;
        }
    }
    return rounds;
}

MatchList parseRoundMatches(const kit::Json& reply)
{
    MatchList matches;
    for (const auto& object : LenientJson::array(reply, "content.matches"))
        matches.push_back(parseMatchItem(object));
    return matches;
}

std::vector<PlaylistItem> parseScheduleRounds(const kit::Json& reply)
{
    std::vector<PlaylistItem> items;
    for (const auto& round : LenientJson::array(reply, "content.rounds")) {
        PlaylistItem item;
        item.title = LenientJson::text(round, "name");
        item.key = LenientJson::text(round, "url");
        item.type = "schedule";
        item.priority = 1;
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<RankItem> parseRankItems(const kit::Json& content)
{
    std::vector<RankItem> rows;
    for (const auto& row : LenientJson::array(content, "data"))
        rows.push_back(parseRankItem(row));
    return rows;
}

RankItem parseRankItem(const kit::Json& row)
{
    RankItem item;
    item.rankNumber = LenientJson::integer(row, "rank");
    item.teamId = LenientJson::text(row, "team_id");
    item.teamName = LenientJson::text(row, "team_name");
    item.win = LenientJson::text(row, "matches_won");
    item.draw = LenientJson::text(row, "matches_draw");
    item.lose = LenientJson::text(row, "matches_lost");
    // The dash is added even when one side is missing: "12" with no goals against reads "12-".
    item.rankFA = LenientJson::text(row, "goals_pro") + "-" + LenientJson::text(row, "goals_against");
    item.point = LenientJson::text(row, "points");
    item.teamLogo = LenientJson::text(row, "team_logo");
    item.mathNumber = LenientJson::text(row, "matches_total");
    return item;
}

MatchList parseAggregateTies(const kit::Json& content)
{
    MatchList matches;
    for (const auto& tie : LenientJson::array(content, "data")) {
        // The legs are told apart by member name, which only an object has.
        if (!tie.is_object())
            continue;
        // A member with any other name still becomes a match, just without a note.
        for (const auto& [name, value] : tie.items()) {
            auto match = parseMatchItem(value);
            if (name == "total") {
                match->note = "Total score";
                // Has to follow parseMatchItem, which may have set the status the service sent.
                match->status = "total";
            } else if (name == "match1") {
                match->note = "Leg 1 of 2";
            } else if (name == "match2") {
                match->note = "Leg 2 of 2";
            }
            matches.push_back(std::move(match));
        }
    }
    return matches;
}

MatchList parseMatchItems(const kit::Json& content)
{
    MatchList matches;
    for (const auto& object : LenientJson::array(content, "data"))
        matches.push_back(parseMatchItem(object));
    return matches;
}

std::shared_ptr<Match> parseMatchItem(const kit::Json& object)
{
    auto match = std::make_shared<Match>();
    setIfPresent(object, "match_id", match->matchId);
    setIfPresent(object, "fs_A", match->fs_A);
    setIfPresent(object, "fs_B", match->fs_B);
    setIfPresent(object, "status", match->status);
    setIfPresent(object, "team_A_id", match->team_A_id);
    setIfPresent(object, "team_A_name", match->team_A_name);
    setIfPresent(object, "team_A_logo", match->team_A_logo);
    // The same rule as setIfPresent, written out: an absent key leaves the default.
    if (LenientJson::isPresent(object, "team_B_id"))
        match->team_B_id = LenientJson::text(object, "team_B_id");
    setIfPresent(object, "team_B_logo", match->team_B_logo);
    setIfPresent(object, "team_B_name", match->team_B_name);
    if (LenientJson::isPresent(object, "start_play")) {
        // The split takes day and time from the stored kick-off, so the local time must be in
        // place first. With a device two hours ahead, 23:30 becomes 01:30 on the next day, and
        // `date_utc` then holds that next day despite its name.
        match->start_play = FootballUtils::toLocalTime(LenientJson::text(object, "start_play"));
        splitKickOff(*match);
    }
    return match;
}
