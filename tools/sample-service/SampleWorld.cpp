/*
 * Answers content requests from two JSON documents held in memory. load() accepts them only as a
 * pair, and each reply is then looked up and passed through the caller's SampleTemplate, which
 * leaves the stored trees unchanged. League and round lookups share section(), where a missing
 * entry gives nullopt; the other replies fall back to an empty value. teams() reads the stored
 * trees directly, without rendering.
 */
#include "tools/sample-service/SampleWorld.h"

#include "kit/base/AppPaths.h"

#include <algorithm>

namespace {

// Parsing runs with exceptions off, so broken syntax yields a value that is not an object and ends
// in the same error as a wrong top-level type.
std::optional<kit::Json> readObject(const std::filesystem::path& file, std::string& error)
{
    auto bytes = kit::readFile(file);
    if (!bytes) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    auto document = kit::Json::parse(*bytes, nullptr, false);
    if (!document.is_object()) {
        error = file.string() + " is not a JSON object";
        return std::nullopt;
    }
    return document;
}

} // namespace

// Stops at the first file that fails, so `error` names that one. The later lookups by member name
// rely on both documents being objects.
std::optional<SampleWorld> SampleWorld::load(const std::filesystem::path& folder, std::string& error)
{
    auto football = readObject(folder / "football.json", error);
    if (!football)
        return std::nullopt;
    auto database = readObject(folder / "database.json", error);
    if (!database)
        return std::nullopt;
    return SampleWorld(std::move(*football), std::move(*database));
}

SampleWorld::SampleWorld(kit::Json football, kit::Json database)
    : m_football(std::move(football))
    , m_database(std::move(database))
{
}

kit::Json SampleWorld::matchList(const SampleTemplate& renderer) const
{
    auto matches = m_football.value("matches", kit::Json::array());
    return kit::Json { { "list", renderer.render(matches) } };
}

// Looks up two levels, the section and then the key in it, and renders just the entry found, not
// the whole section.
std::optional<kit::Json> SampleWorld::section(const char* name, const std::string& key,
    const SampleTemplate& renderer) const
{
    auto found = m_football.find(name);
    if (found == m_football.end() || !found->is_object())
        return std::nullopt;
    auto entry = found->find(key);
    if (entry == found->end())
        return std::nullopt;
    return renderer.render(*entry);
}

std::optional<kit::Json> SampleWorld::standings(const std::string& league, const SampleTemplate& renderer) const
{
    return section("standings", league, renderer);
}

std::optional<kit::Json> SampleWorld::schedule(const std::string& league, const SampleTemplate& renderer) const
{
    return section("schedule", league, renderer);
}

std::optional<kit::Json> SampleWorld::roundMatches(const std::string& league, const std::string& round,
    const SampleTemplate& renderer) const
{
    // Rounds of all leagues share one flat object: league "premier-league" and round "3" give the
    // key "premier-league/round-3".
    return section("roundMatches", league + "/round-" + round, renderer);
}

kit::Json SampleWorld::news(const SampleTemplate& renderer) const
{
    return renderer.render(m_football.value("news", kit::Json::object()));
}

kit::Json SampleWorld::highlights(std::optional<size_t> total, const SampleTemplate& renderer) const
{
    auto reply = renderer.render(m_football.value("highlights", kit::Json::object()));
    // The size test keeps the erase from starting past the end. A total of 0 empties the list, and
    // a total above the size leaves it whole.
    if (total && reply.contains("matchs") && reply["matchs"].is_array() && reply["matchs"].size() > *total)
        reply["matchs"].erase(reply["matchs"].begin() + static_cast<std::ptrdiff_t>(*total), reply["matchs"].end());
    return reply;
}

kit::Json SampleWorld::database(const SampleTemplate& renderer) const { return renderer.render(m_database); }

namespace {

// Goes through the tree depth first and appends to `teams`. The first name met for an id is kept,
// and later ones are passed over.
void collectSampleTeams(const kit::Json& node, std::vector<SampleMedia::Team>& teams)
{
    if (node.is_object()) {
        for (const auto& [key, value] : node.items()) {
            if (!key.ends_with("logo"))
                continue;
            // Cutting the four letters of "logo" from "team_A_logo" leaves "team_A_", which leads
            // to "team_A_id" and "team_A_name". A bare "logo" leaves an empty prefix and pairs
            // with "id" and "name".
            const std::string prefix = key.substr(0, key.size() - 4);
            const auto id = node.find(prefix + "id");
            const auto name = node.find(prefix + "name");
            if (id == node.end() || name == node.end() || !id->is_string() || !name->is_string())
                continue;
            const std::string teamId = id->get<std::string>();
            if (std::none_of(teams.begin(), teams.end(), [&](const SampleMedia::Team& team) { return team.id == teamId; }))
                teams.push_back({ teamId, name->get<std::string>() });
        }
    }
    if (node.is_object() || node.is_array())
        for (const auto& child : node)
            collectSampleTeams(child, teams);
}

} // namespace

std::vector<SampleMedia::Team> SampleWorld::teams() const
{
    // Both documents fill one list, so a team found in both appears once, under its name from the
    // football document.
    std::vector<SampleMedia::Team> teams;
    collectSampleTeams(m_football, teams);
    collectSampleTeams(m_database, teams);
    return teams;
}
