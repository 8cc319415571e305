/*
 * Sets up and clears away everything a league table test shares with the rest of the process, and
 * builds the JSON replies its screens load. SetUp first returns the shared state to its defaults,
 * then adds the theme, the analytics recorder and the shell callbacks, so later steps rest on
 * earlier ones. A test scripts a reply on the loopback server, hands league entries with that
 * server's address to the settings, and opens the screen. Afterwards it reads the recorded events,
 * the counters and the overlay's state.
 */
#include "TablesTest.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/ShellOperations.h"
#include "Core/testing/FakeShell.h"
#include "Sports/Rank/RankNibs.h"
#include "Views/LoadingOverlay.h"
#include "kit/cloud/Analytics.h"

#include <algorithm>

namespace {

// Run by both SetUp and TearDown, so a test neither inherits settings, sinks or overlay views from
// an earlier one nor leaves its own behind.
void resetShared()
{
    CMSConfig::resetToDefaults();
    resetScreenConstants();
    kit::Analytics::removeAllSinks();
    ShellOperations::reset();
    auto& overlay = LoadingOverlay::shared();
    // Hide while the shared overlay still holds its views. With overlayView null, overlayShown()
    // answers false whatever is on screen.
    overlay.hideOverlayView();
    overlay.viewBg = nullptr;
    overlay.overlayView = nullptr;
}

} // namespace

// The numbers agree with each other, so keep them so when editing: in the tie Ardale has 1 + 2 = 3
// and Dunmore 0 + 2 = 2, with the sides swapped in the second leg. Ranks are JSON numbers, while
// points, goals and scores are strings.
const char* TablesTest::standingsFixture()
{
    return R"({"content": {"rounds": [
  {"template": "team_point_ranking_regular", "content": {"name": "Table", "data": [
    {"rank": 1, "team_name": "Northbridge", "matches_total": "3", "matches_won": "3", "matches_draw": "0", "matches_lost": "0", "goals_pro": "7", "goals_against": "1", "points": "9"},
    {"rank": 2, "team_name": "Eastfield", "matches_total": "3", "matches_won": "2", "matches_draw": "0", "matches_lost": "1", "goals_pro": "5", "goals_against": "3", "points": "6"},
    {"rank": 3, "team_name": "Southport", "matches_total": "3", "matches_won": "1", "matches_draw": "0", "matches_lost": "2", "goals_pro": "2", "goals_against": "5", "points": "3"},
    {"rank": 4, "team_name": "Westhaven", "matches_total": "3", "matches_won": "0", "matches_draw": "0", "matches_lost": "3", "goals_pro": "1", "goals_against": "6", "points": "0"}]}},
  {"template": "team_point_ranking_group", "content": {"name": "Group stage", "data": [
    {"name": "Group A", "data": [{"rank": 1, "team_name": "Ardale"}, {"rank": 2, "team_name": "Brookmere"}]},
    {"name": "Group B", "data": [{"rank": 1, "team_name": "Caldwick"}, {"rank": 2, "team_name": "Dunmore"}]}]}},
  {"template": "team_point_ranking_aggregate", "content": {"name": "Quarter-finals", "data": [
    {"match1": {"match_id": "t1", "status": "Played", "fs_A": "1", "fs_B": "0", "team_A_name": "Ardale", "team_B_name": "Dunmore", "start_play": "2024-04-09 19:00:00"},
     "match2": {"match_id": "t2", "status": "Played", "fs_A": "2", "fs_B": "2", "team_A_name": "Dunmore", "team_B_name": "Ardale", "start_play": "2024-04-16 19:00:00"},
     "total": {"match_id": "t3", "fs_A": "3", "fs_B": "2", "team_A_name": "Ardale", "team_B_name": "Dunmore"}}]}},
  {"template": "team_point_ranking_match", "content": {"name": "Round 5", "data": [
    {"match_id": "r1", "status": "Fixture", "team_A_name": "Northbridge", "team_B_name": "Southport", "start_play": "2024-06-01 19:45:00"},
    {"match_id": "r2", "status": "Cancelled", "team_A_name": "Eastfield", "team_B_name": "Westhaven", "start_play": "2024-06-01 17:00:00"}]}},
  {"template": "team_point_ranking_unknown", "content": {"name": "Never drawn"}}
]}})";
}

// Only place 1 takes firstTeam: tableOf(3, "Lions") lists Lions, Team 2 and Team 3. Rows carry
// just a rank and a name.
std::string TablesTest::tableOf(int teams, const std::string& firstTeam)
{
    // Made an array up front, so a table of 0 teams still sends an empty list.
    kit::Json rows = kit::Json::array();
    for (int place = 1; place <= teams; ++place)
        rows.push_back({ { "rank", place }, { "team_name", place == 1 ? firstTeam : "Team " + std::to_string(place) } });
    kit::Json round;
    round["template"] = "team_point_ranking_regular";
    round["content"]["name"] = "Table";
    round["content"]["data"] = rows;
    kit::Json reply;
    reply["content"]["rounds"] = kit::Json::array();
    reply["content"]["rounds"].push_back(round);
    return reply.dump();
}

void TablesTest::SetUp()
{
    UITest::SetUp();
    // Must come before the theme, the sink and the shell callbacks, since it resets the settings
    // and removes the sinks.
    resetShared();
    auto& theme = CMSConfig::settings().themeStyle;
    theme.bgColor = kit::Color::fromRGB(0x121212);
    theme.bgColorNavigationBar = kit::Color::fromRGB(0x1E1E1E);
    theme.textColor = kit::Color::white();
    theme.highlightColor = kit::Color::fromRGB(0x2ECC71);
    kit::Analytics::addSink(sink);
    registerRankNibs();
    // Both callbacks capture this, so they must not be called once the fixture is gone.
    FakeShell::installed().showInterstitialIfNeeded = [this] { ++interstitialCalls; };
    FakeShell::installed().trackScreenEvent
        = [this](const std::string& screen, const std::string& action) { trackedScreens.push_back(screen + " " + action); };
}

void TablesTest::TearDown()
{
    resetShared();
    server.stop();
    UITest::TearDown();
}

std::vector<std::string> TablesTest::actions() const
{
    std::vector<std::string> names;
    // An event without content_type adds an empty string, which keeps the result in step with the
    // recorded events.
    for (const auto& event : sink->events())
        names.push_back(event.parameters.value("content_type", ""));
    return names;
}

size_t TablesTest::countAction(const std::string& name) const
{
    // Kept in a local because actions() returns a new vector per call, and begin and end must come
    // from the same one.
    auto all = actions();
    return static_cast<size_t>(std::count(all.begin(), all.end(), name));
}

PlaylistItem TablesTest::league(const std::string& title, const std::string& path, const std::string& type) const
{
    PlaylistItem item;
    item.title = title;
    item.key = server.url(path);
    item.type = type;
    item.priority = 1;
    return item;
}

void TablesTest::useLeagues(std::vector<PlaylistItem> leagues) { CMSConfig::settings().leagueRank = std::move(leagues); }

std::shared_ptr<LeagueRankViewController> TablesTest::openScreen()
{
    auto screen = std::make_shared<LeagueRankViewController>();
    show(screen);
    return screen;
}

bool TablesTest::overlayShown()
{
    // A null spinner and one that exists but was taken off its parent both count as not shown.
    const auto& spinner = LoadingOverlay::shared().overlayView;
    return spinner && spinner->superview() != nullptr;
}
