/*
 * Builds the world the score-guessing tests run in. SetUp lets the base class make the window
 * first, then makes it key, registers the screens and routes analytics into a sink in memory,
 * which actions later reads back. makeMatch and storeGuess prepare the data, and showPushed puts a
 * screen on a navigation stack; data a screen should show on opening has to be in place before
 * that push.
 */
#include "GuessTest.h"

#include "Core/CMSConfig.h"
#include "Core/CoreDataModel.h"
#include "Core/ShellOperations.h"
#include "Core/testing/FakeShell.h"
#include "Sports/Data/FootballUtils.h"
#include "Sports/Predict/PredictScreens.h"
#include "Sports/Reminder/MatchReminderBell.h"
#include "kit/cloud/Analytics.h"

#include <ctime>
#include <gtest/gtest.h>

void GuessTest::SetUp()
{
    UITest::SetUp();
    window->makeKey();
    registerPredictScreens();
    analytics = std::make_shared<kit::MemoryAnalyticsSink>();
    kit::Analytics::addSink(analytics);
    FakeShell::installed().showInterstitialIfNeeded = [this] { ++interstitialGateCalls; };
}

void GuessTest::TearDown()
{
    UITest::TearDown();
}

std::vector<std::string> GuessTest::actions() const
{
    std::vector<std::string> names;
    for (const auto& event : analytics->events())
        if (event.name == "select_content")
            names.push_back(event.parameters.value("content_type", ""));
    return names;
}

std::shared_ptr<Match> GuessTest::makeMatch(long long secondsAhead)
{
    // Kick-off is counted from the test clock, so a countdown does not depend on the real time of
    // day.
    std::time_t kickOff = static_cast<std::time_t>(clock->now()) + secondsAhead;
    std::tm parts {};
    gmtime_r(&kickOff, &parts);
    char utc[32];
    std::strftime(utc, sizeof utc, "%Y-%m-%d %H:%M:%S", &parts);
    auto match = std::make_shared<Match>();
    match->matchId = "m1";
    match->leagueName = "Premier League";
    match->team_A_name = "Arsenal";
    match->team_B_name = "Chelsea";
    match->status = "Fixture";
    match->start_play = FootballUtils::toLocalTime(utc);
    // The text is cut by position: "2024-06-01 19:45:00" gives characters 0 to 9 as the date and
    // 11 onward as the time, skipping the space at 10.
    match->date_utc = match->start_play->substr(0, 10);
    match->time_utc = match->start_play->substr(11);
    return match;
}

std::shared_ptr<kit::NavigationController> GuessTest::showPushed(std::shared_ptr<kit::ViewController> screen)
{
    auto navigation = kit::NavigationController::withRoot(std::make_shared<kit::ViewController>());
    show(navigation);
    navigation->push(std::move(screen), false);
    runFor(0);
    return navigation;
}

void GuessTest::storeGuess(const std::string& matchId, const std::string& home, const std::string& away)
{
    GuessMatchItem item;
    item.matchId = matchId;
    item.homescore = home;
    item.awayscore = away;
    // A refused save ends this helper, not the calling test.
    ASSERT_TRUE(CoreDataModel::shared().saveGuessMatchItem(item));
}
