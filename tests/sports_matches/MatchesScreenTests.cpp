// The matches screen against a loopback football service: days as
// sections, the scroll target, the hourly reload, the routing of a tap,
// the pull texts and an empty round.
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/ShellOperations.h"
#include "Core/testing/FakeShell.h"
#include "Sports/Data/MatchListParsing.h"
#include "Sports/MatchList/MatchesViewController.h"
#include "Sports/RowNibs/SportsRowNibs.h"
#include "Views/LoadingOverlay.h"
#include "kit/base/RunLoop.h"
#include "kit/cloud/Analytics.h"
#include "kit/cloud/MemoryAnalyticsSink.h"
#include "kit/testing/ThreadAllocations.h"
#include "kit/testing/net/LoopbackServer.h"
#include "kit/testing/ui/ScreenDriver.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Storyboard.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

using kit::IndexPath;
using kit::testing::ScriptedReply;

namespace {

// The path without its query. The screen asks for it with a start parameter, while replies and
// request counts go by the path alone.
const char* const listPath = "/data/tab/important";

// m1 and m3 share a day with m2 between them, so grouping has to collect matches that are not
// neighbours. One match of each status lets the tap test reach Fixture at (0,0), Playing at (0,1)
// and Played at (1,0).
const char* const threeMatches = R"({"list": [
    {"match_id": "m1", "status": "Fixture", "date_utc": "2024-06-01", "time_utc": "19:45:00", "team_A_name": "Northbridge", "team_B_name": "Southport"},
    {"match_id": "m2", "status": "Played", "date_utc": "2024-06-02", "time_utc": "12:00:00", "team_A_name": "Eastfield", "team_B_name": "Westhaven", "fs_A": "2", "fs_B": "1"},
    {"match_id": "m3", "status": "Playing", "date_utc": "2024-06-01", "time_utc": "17:00:00", "team_A_name": "Ardale", "team_B_name": "Dunmore", "fs_A": "0", "fs_B": "0"}]})";

// A stand-in for a screen a tap opens.
class TargetScreen : public kit::ViewController {
public:
    explicit TargetScreen(std::string name) : name(std::move(name)) { }
    std::string name;
};

// Puts back the state that outlives a single test: settings, screen constants, analytics sinks,
// shell operations and the loading overlay. It runs before and after each test, so neither an
// earlier test nor this one leaves traces. The overlay is hidden while its views are still held,
// and only then are they dropped.
void resetShared()
{
    CMSConfig::resetToDefaults();
    resetScreenConstants();
    kit::Analytics::removeAllSinks();
    ShellOperations::reset();
    auto& overlay = LoadingOverlay::shared();
    overlay.hideOverlayView();
    overlay.viewBg = nullptr;
    overlay.overlayView = nullptr;
}

} // namespace

// Runs the matches screen against a server on this machine. The settings point the list request at
// it, and the sink and the fake shell record what the screen logs and asks for. Replies come over
// a real connection, so tests wait for them with runUntilDone, while runFor covers the screen's
// own delays.
class MatchesTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // This has to come before the lines below: it restores the default settings, removes the
        // analytics sinks and resets the shell, and would undo them if it ran later.
        resetShared();
        registerSportsRowNibs();
        CMSConfig::settings().liveScorePath = server.url(std::string(listPath) + "?start=%@");
        kit::Analytics::addSink(sink);
        FakeShell::installed().showInterstitialIfNeeded = [this] { ++interstitialCalls; };
        FakeShell::installed().trackScreenEvent
            = [this](const std::string& screen, const std::string& action) { tracked.push_back(screen + " " + action); };
    }
    void TearDown() override
    {
        resetShared();
        server.stop();
        UITest::TearDown();
    }

    // Without an item the screen loads the general list; with a schedule item it loads the list at
    // the item's key. The item is set before the screen is shown, because showing it starts the
    // request.
    std::shared_ptr<MatchesViewController> openScreen(std::optional<PlaylistItem> item = std::nullopt)
    {
        screen = std::make_shared<MatchesViewController>();
        screen->sectionItem = std::move(item);
        navigation = kit::NavigationController::withRoot(screen);
        show(navigation);
        return screen;
    }
    size_t listRequests() const
    {
        auto all = server.requests();
        return static_cast<size_t>(std::count_if(all.begin(), all.end(), [](const auto& r) { return r.path == listPath; }));
    }
    size_t countAction(const std::string& name) const
    {
        size_t count = 0;
        // The comparison adds 1 for a match and 0 otherwise. An event without a content_type
        // counts as an empty name.
        for (const auto& event : sink->events())
            count += event.parameters.value("content_type", "") == name;
        return count;
    }

    kit::testing::LoopbackServer server;
    std::shared_ptr<kit::MemoryAnalyticsSink> sink = std::make_shared<kit::MemoryAnalyticsSink>();
    std::shared_ptr<MatchesViewController> screen;
    std::shared_ptr<kit::NavigationController> navigation;
    int interstitialCalls = 0;
    std::vector<std::string> tracked;
};

TEST_F(MatchesTest, DaysBecomeSectionsInFirstAppearanceOrderAndOnlyGrow)
{
    server.reply(listPath, ScriptedReply::text(threeMatches));
    openScreen();
    // The answer arrives on a later turn of the loop, so the sections are waited for and not read
    // straight away.
    ASSERT_TRUE(runUntilDone([&] { return !screen->matchSections.empty(); }));
    EXPECT_EQ(screen->matchSections, (std::vector<std::string> { "2024-06-01", "2024-06-02" }));
    ASSERT_EQ(screen->matchSectionTitles.size(), 2u);
    auto& table = *screen->tblScore();
    ASSERT_EQ(table.numberOfSections(), 2);
    EXPECT_EQ(table.numberOfRows(0), 2);
    EXPECT_EQ(table.numberOfRows(1), 1);
    // Inside a day the matches keep the order of the reply: m1, then m3, although m3 kicks off
    // earlier.
    const auto& first = screen->allMatches["2024-06-01"];
    EXPECT_EQ(first[0]->matchId, "m1");
    EXPECT_EQ(first[1]->matchId, "m3");
    EXPECT_DOUBLE_EQ(*screen->heightForRow(table, IndexPath::forRow(0, 0)), 100);
    EXPECT_DOUBLE_EQ(*screen->heightForHeader(table, 0), 30);
    // A playing match takes the live row.
    EXPECT_EQ(screen->cellForRow(table, IndexPath::forRow(0, 0))->reuseIdentifier(), "matchCell");
    EXPECT_EQ(screen->cellForRow(table, IndexPath::forRow(1, 0))->reuseIdentifier(), "matchLiveCell");
    EXPECT_EQ(screen->headerView()->lblTitle()->text(), "Matches");
    EXPECT_EQ(tracked, std::vector<std::string> { "score open" });

    // A later reply without the first day keeps its header with no row and
    // adds its new day at the end.
    auto later = std::make_shared<Match>();
    later->matchId = "m4";
    later->date_utc = "2024-06-03";
    screen->groupMatches({ later });
    // groupMatches changes the screen's data; the table reports the new row counts after this
    // reload.
    table.reloadData();
    EXPECT_EQ(screen->matchSections, (std::vector<std::string> { "2024-06-01", "2024-06-02", "2024-06-03" }));
    EXPECT_EQ(table.numberOfRows(0), 0);
    EXPECT_EQ(table.numberOfRows(2), 1);
}

// A season's reply (12,000 matches over 200 days) is grouped into its days
// and shown without a long turn of the main loop: no turn does a twentieth
// of the work of reading the reply (grouping day by day with a day's
// formatters made for each day did a fifth; now under a thirtieth).
// Work is counted as the heap blocks this thread asks for, which a loaded
// machine does not change: the thread's processor time does not serve, as
// on this virtual machine it takes in the time the processor was lent to
// others (a turn that ran nothing was charged 100 ms under load). How long
// a turn takes is the football bench's to say.
TEST_F(MatchesTest, ASeasonOfTwelveThousandMatchesIsShownWithoutALongTurn)
{
    kit::Json list = kit::Json::array();
    for (int i = 0; i < 12000; ++i) {
        const int day = i % 200;
        char date[16];
        // Twenty-eight days to a month keep each date valid: day 1 gives 2024-01-02 and day 199
        // gives 2024-08-04.
        std::snprintf(date, sizeof date, "2024-%02d-%02d", 1 + day / 28, 1 + day % 28);
        list.push_back({ { "match_id", "m" + std::to_string(i) }, { "status", "Fixture" }, { "date_utc", date },
            { "time_utc", "19:45:00" }, { "team_A_name", "Home " + std::to_string(i) }, { "team_B_name", "Away" } });
    }
    // The yardstick is measured on this thread, because the counter covers the calling thread
    // alone. The screen's own reply is read on a worker, so that reading is not charged to the
    // turns measured below.
    const uint64_t readStart = kit::testing::threadAllocations();
    ASSERT_EQ(parseMatchList(list).size(), 12000u);
    const uint64_t readWork = kit::testing::threadAllocations() - readStart;
    server.reply(listPath, ScriptedReply::text(kit::Json { { "list", list } }.dump()));

    openScreen();
    uint64_t mostWork = 0;
    // The reply is read on a worker; a limit only so that a lost reply ends the test.
    const auto waitStart = std::chrono::steady_clock::now();
    // The limit uses the steady clock, that is real time, since the worker's reading is not driven
    // by the test's clock.
    while (screen->matchSections.size() < 200 && std::chrono::steady_clock::now() - waitStart < std::chrono::minutes(4)) {
        const uint64_t turnStart = kit::testing::threadAllocations();
        kit::mainRunLoop().runOnce(0.01);
        // The heaviest single turn is kept, not the sum, as one long turn is what would freeze the
        // screen.
        mostWork = std::max(mostWork, kit::testing::threadAllocations() - turnStart);
    }
    ASSERT_EQ(screen->matchSections.size(), 200u);
    // The loop above stops as soon as there are 200 sections and gives no further turn, so the
    // titles have to be complete by the same moment.
    ASSERT_EQ(screen->matchSectionTitles.size(), 200u);
    EXPECT_EQ(screen->matchSections[1], "2024-01-02");
    EXPECT_EQ(screen->matchSectionTitles[1], "Tue, Jan 2");
    // 12,000 matches over 200 days make 60 a day; 199 is the last section.
    EXPECT_EQ(screen->tblScore()->numberOfRows(199), 60);
    // If reading took 1,000,000 allocations, no turn could reach 50,000.
    EXPECT_LT(mostWork, readWork / 20) << "reading the reply here took " << readWork << " allocations";
}

TEST_F(MatchesTest, ScrollTargetIsTodayOrTheMiddleSection)
{
    struct Case {
        std::vector<std::string> titles;
        int target;
    };
    // A title for today wins. Without one the target is the count halved in whole numbers: 7 gives
    // 3, 6 gives 3 and 1 gives 0, which is always a valid index for a list that is not empty.
    const Case cases[] = {
        { { "Sat, 30 May", "Sun, 31 May", "Today, 01 Jun", "Tue, 02 Jun" }, 2 },
        { { "a", "b", "c", "d", "e", "f", "g" }, 3 },
        { { "a", "b", "c", "d", "e", "f" }, 3 },
        { { "a" }, 0 },
    };
    for (const auto& c : cases) {
        // The controller is never shown and loads nothing; todaySection needs just these lists.
        MatchesViewController fresh;
        fresh.matchSectionTitles = c.titles;
        fresh.matchSections = c.titles;
        EXPECT_EQ(fresh.todaySection(), c.target) << c.titles.size();
    }
}

TEST_F(MatchesTest, ReloadsTheMatchListAfterAnHourAndGivesTheGateAChance)
{
    server.reply(listPath, ScriptedReply::text(threeMatches));
    PlaylistItem round;
    round.type = "schedule";
    round.title = "Round 5";
    round.key = server.url("/round5");
    server.reply("/round5", ScriptedReply::text(R"({"list": []})"));
    openScreen(round);
    // A visible message means the round's empty answer has come, so the waits below are counted
    // from a loaded screen.
    ASSERT_TRUE(runUntilDone([&] { return !screen->messageView()->isHidden(); }));
    runFor(2.0);
    EXPECT_EQ(interstitialCalls, 1);
    // The round was fetched from its own key, so the general list has not been asked for yet.
    EXPECT_EQ(listRequests(), 0u);

    // Counted from the loaded screen, this brings the time to 59 minutes. Appearing again then is
    // too early for a reload but still gives the gate its chance within two seconds.
    runFor(59 * 60 - 2.0);
    screen->viewWillAppear(false);
    EXPECT_EQ(countAction("reloadhomedata"), 0u);
    runFor(2.0);
    EXPECT_EQ(interstitialCalls, 2);

    // From 59 min 2 s to 60 min 2 s, just past the hour.
    runFor(60.0);
    // An activation of the app at the hour: the general list, even on a round's screen.
    kit::NotificationCenter::defaultCenter().post(kit::Application::didBecomeActiveNotification);
    EXPECT_EQ(countAction("reloadhomedata"), 1u);
    // The round's reply is empty, so sections can come from the general list alone.
    ASSERT_TRUE(runUntilDone([&] { return !screen->matchSections.empty(); }));
    EXPECT_EQ(listRequests(), 1u);
    EXPECT_EQ(screen->matchSections.size(), 2u);
    runFor(2.0);
    EXPECT_EQ(interstitialCalls, 3);
}

TEST_F(MatchesTest, ATapOpensTheScreenTheSettingsChoose)
{
    for (const char* name : { "MatchDetailViewController", "GuessScoreNumberViewController" })
        kit::Nib::registerController(name, [name] { return std::make_shared<TargetScreen>(name); });
    kit::Storyboard::registerScene("Sports", "SharePredictScoreVC", [] { return std::make_shared<TargetScreen>("SharePredictScoreVC"); });
    server.reply(listPath, ScriptedReply::text(threeMatches));
    openScreen();
    ASSERT_TRUE(runUntilDone([&] { return screen->matchSections.size() == 2; }));

    struct Case {
        bool logo, predict;
        IndexPath row; // (0,0) Fixture, (0,1) Playing, (1,0) Played
        const char* opens;
    };
    // The logo setting decides first and leads to the match detail whatever the predict setting
    // says. With it off, the guess screen opens for a fixture when predicting is enabled; the
    // remaining rows end at the prediction card.
    const Case cases[] = {
        { true, true, IndexPath::forRow(1, 0), "MatchDetailViewController" },
        { true, false, IndexPath::forRow(0, 1), "MatchDetailViewController" },
        { false, true, IndexPath::forRow(0, 0), "GuessScoreNumberViewController" },
        { false, true, IndexPath::forRow(0, 1), "SharePredictScoreVC" },
        { false, false, IndexPath::forRow(0, 0), "SharePredictScoreVC" },
        { false, false, IndexPath::forRow(0, 1), "SharePredictScoreVC" },
    };
    size_t cards = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opens);
        // The settings change while the same screen stays open, so they must be read at the tap
        // and not when the screen loads.
        CMSConfig::settings().isEnableLogo = c.logo;
        CMSConfig::settings().isEnablePredict = c.predict;
        ASSERT_TRUE(kit::testing::pickRow(*screen->tblScore(), c.row));
        auto opened = std::dynamic_pointer_cast<TargetScreen>(navigation->viewControllers().back());
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->name, c.opens);
        // The sink is not emptied between rows, so the expected count runs on: 0, 0, 0, 1, 2, 3. A
        // row that opens another screen must not add to it.
        cards += std::string(c.opens) == "SharePredictScoreVC";
        EXPECT_EQ(countAction("open-share-predict-score"), cards);
        // The pop's transition ends before the next tap.
        navigation->popToRoot(false);
        runFor(1.0);
    }
}

TEST_F(MatchesTest, PullToRefreshTextsAndReload)
{
    // Drives the screen's pull view while recording the texts it shows.
    struct Recorder : kit::RefreshControlDelegate {
        std::shared_ptr<MatchesViewController> screen;
        std::vector<std::string> texts;
        void refreshControlDidPull(kit::RefreshControl& c, kit::Point offset, double threshold) override
        {
            screen->refreshControlDidPull(c, offset, threshold);
            note(c);
        }
        void refreshControlDidStartLoading(kit::RefreshControl& c, kit::OnceCallback<void()> done) override
        {
            // The completion callback is handed on to the screen, which thereby still decides when
            // the loading ends.
            screen->refreshControlDidStartLoading(c, std::move(done));
            note(c);
        }
        void refreshControlDidReset(kit::RefreshControl& c) override
        {
            screen->refreshControlDidReset(c);
            note(c);
        }
        void note(kit::RefreshControl& c)
        {
            std::string text = c.messageLabel()->text();
            // A drag reports many steps with the same text, so a repeat of the last one is left
            // out and the list shows just the changes.
            if (texts.empty() || texts.back() != text)
                texts.push_back(text);
        }
    };
    server.reply(listPath, ScriptedReply::text(threeMatches));
    openScreen();
    // Both the request and its sections are awaited, so that the count of 1 is settled before the
    // pulls begin.
    ASSERT_TRUE(runUntilDone([&] { return listRequests() == 1 && !screen->matchSections.empty(); }));
    runFor(1.0);
    auto recorder = std::make_shared<Recorder>();
    recorder->screen = screen;
    auto control = screen->refreshControl();
    control->delegate = recorder;
    auto& table = *screen->tblScore();
    // The screen may have scrolled to its target section after loading. The drags have to start
    // from the top of the list to pull the control down.
    table.setContentOffset({ 0, 0 });
    kit::Rect area = table.convert(table.bounds(), nullptr);
    // The start lies 20 points below the table's upper edge, in window coordinates, so the finger
    // goes down inside the table.
    kit::Point start { area.midX(), area.minY() + 20 };

    // Forty points stay short of the threshold: the hint appears, the release clears it, and no
    // request is sent.
    kit::testing::drag(table, start, { start.x, start.y + 40 });
    EXPECT_EQ(recorder->texts, (std::vector<std::string> { "Pull to refresh latest matches", "" }));
    EXPECT_EQ(listRequests(), 1u);

    recorder->texts.clear();
    // A drag of 120 points crosses the threshold, so the text changes while the finger is still
    // down, and letting go starts the loading.
    kit::testing::drag(table, start, { start.x, start.y + 120 }, 8);
    EXPECT_EQ(control->state(), kit::RefreshControl::State::Loading);
    EXPECT_EQ(recorder->texts,
        (std::vector<std::string> { "Pull to refresh latest matches", "Release to refresh", "Loading..." }));
    // The reload waits a full second: nothing has been sent after 0.9 seconds, and at 1.0 the
    // control is reset. The request then travels on its own, hence the wait for the second one.
    runFor(0.9);
    EXPECT_EQ(listRequests(), 1u);
    runFor(0.1);
    EXPECT_EQ(control->state(), kit::RefreshControl::State::None);
    EXPECT_EQ(control->messageLabel()->text(), "");
    ASSERT_TRUE(runUntilDone([&] { return listRequests() == 2; }));
}

TEST_F(MatchesTest, ARoundWithNoMatchShowsTheMessage)
{
    PlaylistItem round;
    round.type = "schedule";
    round.title = "Round 5";
    round.key = server.url("/round5");
    server.reply("/round5", ScriptedReply::text(R"({"list": []})"));
    openScreen(round);
    // The message is the sign that the empty answer has been handled; before that, zero sections
    // would prove nothing.
    ASSERT_TRUE(runUntilDone([&] { return !screen->messageView()->isHidden(); }));
    EXPECT_EQ(screen->tblScore()->numberOfSections(), 0);
    EXPECT_EQ(screen->headerView()->lblTitle()->text(), "Round 5");
    EXPECT_FALSE(screen->headerView()->btnLeft()->isHidden());
}

TEST_F(MatchesTest, AFailedListTakesTheCoverAwayAsSoonAsItsAnswerComes)
{
    // Three ways to fail: text that is not JSON, JSON without a list, and an error status. The
    // reply is a copy, so it can be changed below.
    for (auto reply : { ScriptedReply::text("<html>busy</html>"), ScriptedReply::text(R"({"status": 200})"),
             ScriptedReply::text("down", 500) }) {
        // Each row's reply is held until released, on a server of its own
        // (a release lets every later reply of a server through).
        kit::testing::LoopbackServer held;
        reply.stallAfter = 1;
        held.reply(listPath, reply);
        // The address is set before the screen opens, because opening sends the request.
        CMSConfig::settings().liveScorePath = held.url(std::string(listPath) + "?start=%@");
        openScreen();
        // The test keeps its own reference to the cover, so it can still ask for the superview
        // after the overlay has taken it away.
        auto cover = LoadingOverlay::shared().viewBg;
        ASSERT_TRUE(cover && cover->superview());
        // The request has to reach the server first; otherwise the second that follows might pass
        // before there was an answer to hold back.
        ASSERT_TRUE(runUntilDone([&] { return held.requestCount(listPath) == 1; }));
        runFor(1);
        EXPECT_TRUE(cover->superview()) << "a second passing does not uncover the screen, only the answer";
        held.releaseStalls();
        EXPECT_TRUE(runUntilDone([&] { return !cover->superview(); }));
        EXPECT_TRUE(screen->matchSections.empty());
        // The server is stopped before the next round points the settings at a new one.
        held.stop();
    }
}
