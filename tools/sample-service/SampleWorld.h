// SampleWorld: the built-in sample content, as the football service and the
// cloud database would hand it out right now.
//
// It holds the stored files of Resources/SampleData ("football.json": match
// list, standings, rounds, news and highlights; "database.json": the
// database tree) and renders each reply on demand through SampleTemplate,
// so dates follow the current day and addresses name the running service.
// Replies are in the exact shapes the app's parsers read. A league, round
// or section the files lack gives nullopt. Immutable after loading, so any
// thread may ask.
#pragma once

#include "tools/sample-service/SampleTemplate.h"
#include "kit/base/Json.h"
#include "tools/sample-service/SampleMedia.h"

#include <filesystem>
#include <optional>
#include <string>

class SampleWorld {
public:
    // Reads both files from `folder`; nullopt with `error` set when either is
    // missing or not a JSON object.
    static std::optional<SampleWorld> load(const std::filesystem::path& folder, std::string& error);

    // {"list": [...]} with every match of the sample days (three days back to
    // three ahead), whatever start the request names.
    kit::Json matchList(const SampleTemplate&) const;
    // {"content": {"rounds": [...]}} for a league slug ("premier-league").
    std::optional<kit::Json> standings(const std::string& league, const SampleTemplate&) const;
    // {"content": {"rounds": [{"name", "url"}]}}: the league's rounds menu.
    std::optional<kit::Json> schedule(const std::string& league, const SampleTemplate&) const;
    // {"content": {"matches": [...]}} for one round of a league.
    std::optional<kit::Json> roundMatches(const std::string& league, const std::string& round,
        const SampleTemplate&) const;
    // {"data": {"items": [...]}}
    kit::Json news(const SampleTemplate&) const;
    // {"status": 200, "matchs": [...]}, at most `total` videos when given.
    kit::Json highlights(std::optional<size_t> total, const SampleTemplate&) const;
    // The whole database tree.
    kit::Json database(const SampleTemplate&) const;
    // Every team named in the stored files: an object with "<p>id" and
    // "<p>name" beside "<p>logo" (as "team_A_id", "team_A_name", "team_A_logo").
    std::vector<SampleMedia::Team> teams() const;

private:
    SampleWorld(kit::Json football, kit::Json database);
    std::optional<kit::Json> section(const char* name, const std::string& key, const SampleTemplate&) const;

    kit::Json m_football;
    kit::Json m_database;
};
