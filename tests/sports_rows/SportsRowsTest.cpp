/*
 * Sets up and clears the state that the football row tests share: theme, analytics sink, row nibs,
 * screen profile and the reminder bell's services. SetUp points the bell's callbacks at this
 * object's flags, counter and lists, so a test chooses its answers, drives a row and then reads
 * what was recorded. TearDown takes the sink out and puts the phone profile back before the base
 * class finishes.
 */
#include "SportsRowsTest.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Sports/Reminder/MatchReminderBell.h"
#include "Sports/Reminder/testing/FakeMatchReminders.h"
#include "Sports/RowNibs/SportsRowNibs.h"
#include "kit/cloud/Analytics.h"
#include "kit/ui/ViewController.h"

void SportsRowsTest::SetUp()
{
    UITest::SetUp();
    auto& theme = CMSConfig::settings().themeStyle;
    theme.bgColor = kit::Color::fromRGB(0x121212);
    theme.textColor = text;
    theme.highlightColor = highlight;
    kit::Analytics::removeAllSinks();
    kit::Analytics::addSink(sink);
    registerSportsRowNibs();

    auto& services = FakeMatchReminders::installed();
    // The answer comes before the call returns, and the flag is read at that moment, so a test may
    // change it after SetUp.
    services.requestPermission = [this](kit::OnceCallback<void(bool)> answer) {
        ++permissionRequests;
        answer(permissionGranted);
    };
    services.readAuthorized = [this](kit::OnceCallback<void(bool)> answer) { answer(settingsAuthorized); };
    // A match without an id is recorded as an empty string, so the call still counts.
    services.addReminder = [this](const Match& match) { added.push_back(match.matchId.value_or("")); };
    services.removeReminder = [this](const Match& match) { removed.push_back(match.matchId.value_or("")); };
    show(std::make_shared<kit::ViewController>());
}

void SportsRowsTest::TearDown()
{
    kit::Analytics::removeAllSinks();
    kit::Screen::setProfile(kit::DeviceProfile::phone());
    UITest::TearDown();
}

std::vector<std::string> SportsRowsTest::actions() const
{
    std::vector<std::string> names;
    // Events keep their order, and one without a content_type gives an empty string instead of
    // being skipped.
    for (const auto& event : sink->events())
        names.push_back(event.parameters.value("content_type", ""));
    return names;
}

void SportsRowsTest::useProfile(const kit::DeviceProfile& profile)
{
    kit::Screen::setProfile(profile);
    resetScreenConstants();
}

std::shared_ptr<Match> SportsRowsTest::fixture(const std::string& id)
{
    auto match = std::make_shared<Match>();
    match->matchId = id;
    match->leagueId = "17";
    match->leagueName = "Premier League";
    match->status = "Fixture";
    match->date_utc = "2026-12-14";
    match->time_utc = "19:45:00";
    match->team_A_name = "Harbour City";
    match->team_B_name = "Northgate Rovers";
    match->team_A_logo = "";
    match->team_B_logo = "";
    return match;
}
