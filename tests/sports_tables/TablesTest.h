// A UI test for the league tables: fresh settings with a dark theme, the
// table nibs registered, an analytics recorder, no overlay left over, the
// shell calls counted, and a loopback football service with a standings
// fixture (a league table, a group stage of two groups, a two-leg tie and a
// round of matches).
#pragma once

#include "Core/PlaylistItem.h"
#include "Sports/Rank/LeagueRankViewController.h"
#include "kit/cloud/MemoryAnalyticsSink.h"
#include "kit/testing/net/LoopbackServer.h"
#include "kit/testing/ui/UITest.h"

#include <memory>
#include <string>
#include <vector>

class TablesTest : public kit::testing::UITest {
public:
    // The standings reply: regular (4 teams), group heading, Group A and
    // Group B (2 teams each), a tie (two legs and the total), a round of
    // two matches.
    static const char* standingsFixture();
    // A reply with one league table of `teams` teams.
    static std::string tableOf(int teams, const std::string& firstTeam = "Team");

protected:
    void SetUp() override;
    void TearDown() override;

    std::vector<std::string> actions() const;
    size_t countAction(const std::string& name) const;
    // A league served at `path` by the loopback server.
    PlaylistItem league(const std::string& title, const std::string& path, const std::string& type = "rank") const;
    // Sets the settings' league list.
    void useLeagues(std::vector<PlaylistItem> leagues);
    // Shows a new screen as the window's root and returns it.
    std::shared_ptr<LeagueRankViewController> openScreen();
    // The shared overlay's spinner is on screen.
    static bool overlayShown();

    std::shared_ptr<kit::MemoryAnalyticsSink> sink = std::make_shared<kit::MemoryAnalyticsSink>();
    kit::testing::LoopbackServer server;
    int interstitialCalls = 0;
    std::vector<std::string> trackedScreens;
};
