// The league tables screen: rounds as sections, the header and strip by the
// league list, tab and menu openings, row taps, the two-hour reload, and
// the mends (a superseded reply is dropped; the cover always goes).
#include "TablesTest.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Sports/Data/FootballAPIModel.h"
#include "Sports/Rank/MatchRankViewCell.h"
#include "Sports/Rank/RankHeaderView.h"
#include "Sports/Rank/RankViewCell.h"
#include "Views/SectionHeaderView.h"
#include "kit/testing/ui/ScreenDriver.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

using kit::IndexPath;
using kit::testing::ScriptedReply;

namespace {

// Gives an empty string while there are no rounds, or when the first round has no ranking or an
// empty one, so a test can poll it before a load has finished.
std::string firstTeam(const LeagueRankViewController& screen)
{
    if (screen.roundItems.empty() || !screen.roundItems[0].rankItems || screen.roundItems[0].rankItems->empty())
        return {};
    return screen.roundItems[0].rankItems->front().teamName;
}

} // namespace

TEST_F(TablesTest, EachRoundIsASectionLaidOutByItsTemplate)
{
    // The reply has to be scripted before the screen opens, because opening it starts the load.
    server.reply("/cup", ScriptedReply::text(standingsFixture()));
    useLeagues({ league("Cup", "/cup"), league("Other", "/other") });
    auto screen = openScreen();
    ASSERT_TRUE(runUntilDone([&] { return screen->roundItems.size() == 6; }));
    EXPECT_FALSE(overlayShown());
    auto table = screen->tblData();

    struct Section {
        TemplateType type;
        int rows;
        double headerHeight;
        const char* title; // none: a plain, untitled header
        const char* cell;  // the rows' reuse identifier
    };
    // Listed in the order of the rounds in the reply. The group stage entry is a heading without
    // rows, so its empty cell identifier is never compared.
    const Section expected[] = {
        { TemplateType::regular, 4, 0.1, nullptr, "team_point_ranking_regular" },
        { TemplateType::group, 0, 30, "Group stage", "" },
        { TemplateType::groupItem, 2, 30, "Group A", "team_point_ranking_group_item" },
        { TemplateType::groupItem, 2, 30, "Group B", "team_point_ranking_group_item" },
        { TemplateType::aggregate, 3, 30, "Quarter-finals", "matchRankViewCell" },
        { TemplateType::match, 2, 30, "Round 5", "matchRankViewCell" },
    };
    ASSERT_EQ(table->numberOfSections(), 6);
    // The screen's table methods are called directly, so sections below the visible part of the
    // table are checked as well.
    for (int section = 0; section < 6; ++section) {
        const auto& want = expected[section];
        SCOPED_TRACE(section);
        EXPECT_EQ(screen->roundItems[static_cast<size_t>(section)].templateType, want.type);
        EXPECT_EQ(table->numberOfRows(section), want.rows);
        EXPECT_DOUBLE_EQ(*screen->heightForHeader(*table, section), want.headerHeight);
        EXPECT_DOUBLE_EQ(*screen->heightForFooter(*table, section), 0.1);
        auto titled = std::dynamic_pointer_cast<SectionHeaderView>(screen->viewForHeader(*table, section));
        // The cast gives null both for no header and for a header of another kind, so this accepts
        // whichever the untitled section uses.
        if (!want.title) {
            EXPECT_EQ(titled, nullptr);
        } else {
            ASSERT_NE(titled, nullptr);
            EXPECT_EQ(titled->lblSectionTitle()->text(), want.title);
            EXPECT_TRUE(titled->btnViewAll()->isHidden());
        }
        for (int row = 0; row < want.rows; ++row) {
            auto cell = screen->cellForRow(*table, IndexPath::forRow(row, section));
            EXPECT_EQ(cell->reuseIdentifier(), want.cell);
            EXPECT_EQ(cell->selectionStyle, kit::TableViewCell::SelectionStyle::None);
            EXPECT_DOUBLE_EQ(*screen->heightForRow(*table, IndexPath::forRow(row, section)), 45);
        }
    }

    auto leader = std::dynamic_pointer_cast<RankViewCell>(screen->cellForRow(*table, IndexPath::forRow(0, 0)));
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader->lblRankNumber()->text(), "1");
    EXPECT_EQ(leader->lblTeamName()->text(), "Northbridge");
    EXPECT_EQ(leader->lblFA()->text(), "7-1");
    EXPECT_EQ(leader->lblPoint()->text(), "9");
    // Row 2 is the last of the three quarter-final rows: the sum of the tie, with "Total" where a
    // match would show its time.
    auto total = std::dynamic_pointer_cast<MatchRankViewCell>(screen->cellForRow(*table, IndexPath::forRow(2, 4)));
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->lblTime()->text(), "Total");
    EXPECT_EQ(total->lblScore()->text(), "3 - 2");

    // The group heading and anything past the rounds get a plain row.
    EXPECT_EQ(screen->cellForRow(*table, IndexPath::forRow(0, 1))->reuseIdentifier(), "tableviewcell");
    EXPECT_EQ(screen->cellForRow(*table, IndexPath::forRow(0, 9))->reuseIdentifier(), "tableviewcell");
    EXPECT_EQ(screen->numberOfRows(*table, 9), 0);
    // A "rank" league has the column titles above its table.
    EXPECT_NE(std::dynamic_pointer_cast<RankHeaderView>(table->tableHeaderView()), nullptr);
    // Comparing the whole list also proves that the opening was tracked once and not again when
    // the rounds arrived.
    EXPECT_EQ(trackedScreens, std::vector<std::string> { "LeagueRanking Open" });
}

TEST_F(TablesTest, RowTapsOnlyLog)
{
    server.reply("/cup", ScriptedReply::text(standingsFixture()));
    useLeagues({ league("Cup", "/cup"), league("Other", "/other") });
    auto screen = openScreen();
    ASSERT_TRUE(runUntilDone([&] { return screen->roundItems.size() == 6; }));
    auto& table = *screen->tblData();
    // Opening the screen may have logged actions already, so the comparison below starts from this
    // position.
    size_t before = actions().size();

    // Sections 0 and 2 hold team rows and section 5 holds matches, which is why the third name
    // logged differs from the first two.
    EXPECT_TRUE(kit::testing::pickRow(table, IndexPath::forRow(0, 0)));
    EXPECT_TRUE(kit::testing::pickRow(table, IndexPath::forRow(1, 2)));
    EXPECT_TRUE(kit::testing::pickRow(table, IndexPath::forRow(0, 5)));
    // With search switched off the row still accepts the tap but logs nothing, so four taps leave
    // three names.
    CMSConfig::settings().isEnableSearch = false;
    EXPECT_TRUE(kit::testing::pickRow(table, IndexPath::forRow(1, 0)));
    auto all = actions();
    std::vector<std::string> logged(all.begin() + static_cast<long>(before), all.end());
    EXPECT_EQ(logged, (std::vector<std::string> { "ranking-team-clicked", "ranking-team-clicked", "ranking-match-clicked" }));
    // The league screen is still the visible one: no tap pushed or presented another.
    EXPECT_EQ(kit::testing::visibleController(), screen);
}

TEST_F(TablesTest, TheLeagueListShapesTheScreen)
{
    struct Case {
        const char* name;
        std::vector<PlaylistItem> leagues;
        double strip;
        bool columnTitles;
    };
    server.reply("/one", ScriptedReply::text(tableOf(4)));
    // The two cases differ in both respects: a single league hides the strip, and the "table"
    // argument leaves out the column titles.
    const Case cases[] = {
        { "one league without column titles", { league("One", "/one", "table") }, 0, false },
        { "two leagues", { league("One", "/one"), league("Two", "/two") }, 40, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useLeagues(c.leagues);
        auto screen = openScreen();
        // The scripted table is a single round, so one section means that the load is done.
        ASSERT_TRUE(runUntilDone([&] { return screen->roundItems.size() == 1; }));
        EXPECT_DOUBLE_EQ(screen->segmentContraint, c.strip);
        EXPECT_EQ(screen->leaguesSegment()->isHidden(), c.strip == 0);
        // The table starts below the title bar and the strip. With a contraint of 64 that is 64
        // for one league and 104 for two.
        EXPECT_DOUBLE_EQ(screen->tblData()->frame().minY(), screen->contraint + c.strip);
        auto header = screen->tblData()->tableHeaderView();
        if (c.columnTitles) {
            EXPECT_NE(std::dynamic_pointer_cast<RankHeaderView>(header), nullptr);
            EXPECT_DOUBLE_EQ(header->frame().height(), 25);
        } else {
            // Without column titles the table still gets a header view, the screen's own empty
            // view, one point high.
            EXPECT_EQ(header, screen->emptyView());
            EXPECT_DOUBLE_EQ(header->frame().height(), 1);
        }
        EXPECT_EQ(screen->headerView()->lblTitle()->text(), "Ranking");
    }
    // Both cases begin with the league "One" and log it once each. A third entry would mean that a
    // strip's first pick had loaded the league again.
    EXPECT_EQ(countAction("ranking-One"), 2u);
}

TEST_F(TablesTest, ATabFindsItsItemAndHidesTheBackButton)
{
    PlaylistItem tab;
    tab.title = "Tables";
    tab.type = "LeagueRankViewController";
    PlaylistItem other;
    other.type = "MatchesViewController";
    // The matching item stands second, so the screen has to find it by its type and not by its
    // position.
    CMSConfig::settings().tabbarControllerSections = std::vector<PlaylistItem> { other, tab };

    // No item is assigned here; the screen takes its own from the tab list, and that is also what
    // hides the back button.
    auto asTab = openScreen();
    ASSERT_TRUE(asTab->rankItem.has_value());
    EXPECT_EQ(asTab->rankItem->title, "Tables");
    EXPECT_FALSE(asTab->isShowBack);
    EXPECT_TRUE(asTab->headerView()->btnLeft()->isHidden());
    // No leagues: nothing loads, and nothing keeps the screen covered.
    EXPECT_FALSE(overlayShown());
    EXPECT_TRUE(server.requests().empty());

    // The tab list is cleared and the item assigned before the screen is shown, so this opening
    // cannot be taken for a tab and keeps its back button.
    CMSConfig::settings().tabbarControllerSections.reset();
    auto fromMenu = std::make_shared<LeagueRankViewController>();
    fromMenu->rankItem = league("Menu", "/menu");
    show(fromMenu);
    EXPECT_TRUE(fromMenu->isShowBack);
    EXPECT_FALSE(fromMenu->headerView()->btnLeft()->isHidden());
}

TEST_F(TablesTest, TheTitleBarIs64OverThePhonesStripAndItsTitleClearsANotch)
{
    for (auto& [name, profile] : { std::pair { "phone", kit::DeviceProfile::phone() },
             std::pair { "notch", kit::DeviceProfile::notchPhone() } }) {
        SCOPED_TRACE(name);
        kit::Screen::setProfile(profile);
        resetScreenConstants();
        // The window is replaced after the profile and constants have changed, so the screen is
        // laid out for this device and not for the one before.
        window = std::make_shared<kit::Window>();
        auto screen = openScreen();
        // The contraint is 64 on both devices, while the bar's real height is the status bar plus
        // 44. The checks below therefore use the measured status bar for the bar, the title and
        // the strip.
        EXPECT_DOUBLE_EQ(screen->contraint, 64);
        const double strip = statusBarHeight();
        EXPECT_DOUBLE_EQ(screen->headerView()->frame().height(), strip + 44);
        auto title = screen->headerView()->lblTitle();
        // Converting to no view gives window coordinates, so the title's top can be compared with
        // the lower edge of the status bar however deeply the label is nested.
        EXPECT_DOUBLE_EQ(title->convert(title->bounds(), nullptr).y(), strip);
        EXPECT_DOUBLE_EQ(screen->leaguesSegment()->frame().y(), strip + 44);
    }
    // Profile and constants outlive this test, so both go back to the phone for the tests that
    // follow.
    kit::Screen::setProfile(kit::DeviceProfile::phone());
    resetScreenConstants();
}

TEST_F(TablesTest, ComingBackReloadsOnlyAfterTwoHours)
{
    server.reply("/cup", ScriptedReply::text(tableOf(4)));
    useLeagues({ league("Cup", "/cup"), league("Other", "/other") });
    // The screen is built by hand inside a navigation controller, because the test has to cover it
    // with another screen and come back to it.
    auto screen = std::make_shared<LeagueRankViewController>();
    auto navigation = kit::NavigationController::withRoot(screen);
    show(navigation);
    // The strip's own first pick names the league already loading: one load.
    runFor(0.5);
    // Waiting for the cover to go as well makes sure that the first load has ended before the
    // clock is moved.
    ASSERT_TRUE(runUntilDone([&] { return server.requestCount("/cup") == 1 && !screen->roundItems.empty() && !overlayShown(); }));
    EXPECT_EQ(countAction("ranking-Cup"), 1u);

    // Moves the clock, covers the screen with an empty one and returns, without animation. The
    // gate's count is taken after the return, so the one further call must come from the half
    // second that follows.
    auto comeBack = [&](double hoursLater) {
        clock->advance(hoursLater * 3600);
        navigation->push(std::make_shared<kit::ViewController>(), false);
        runFor(0);
        navigation->pop(false);
        runFor(0);
        int gateCalls = interstitialCalls;
        runFor(0.5);
        // The interstitial gate is asked half a second after every return.
        EXPECT_EQ(interstitialCalls, gateCalls + 1);
    };

    // Two hours less one second is 7199 seconds, too early for a reload. The next return adds the
    // missing second, and at exactly 7200 the reload happens, so the limit itself counts as
    // expired.
    comeBack(2 - 1.0 / 3600);
    EXPECT_EQ(countAction("ranking-Cup"), 1u);
    comeBack(1.0 / 3600);
    EXPECT_EQ(countAction("ranking-Cup"), 2u);
    // The second load must end here, or the next return could meet a load still running.
    EXPECT_TRUE(runUntilDone([&] { return server.requestCount("/cup") == 2 && !overlayShown(); }));
    // The reload restarted the two hours.
    comeBack(1.9);
    EXPECT_EQ(countAction("ranking-Cup"), 2u);
    comeBack(0.1);
    EXPECT_EQ(countAction("ranking-Cup"), 3u);
    EXPECT_TRUE(runUntilDone([&] { return server.requestCount("/cup") == 3; }));
}

TEST_F(TablesTest, AReplyForALeagueNoLongerShownIsDropped)
{
    ScriptedReply slow = ScriptedReply::text(tableOf(4, "Slowtown"));
    // A held reply waits for releaseStalls, which lets the second league be picked and answered
    // first. The two tables differ in team names and in size, 4 against 6, so the checks below can
    // tell which one is shown.
    slow.held = true;
    server.reply("/slow", slow);
    server.reply("/fast", ScriptedReply::text(tableOf(6, "Fastford")));
    useLeagues({ league("Slow", "/slow"), league("Fast", "/fast") });
    auto screen = openScreen();
    // The other league is picked while the first one is still loading.
    screen->leaguesSegment()->menuItems->setSelectedSegmentIndex(1);
    // The new league is current at once, before its table has arrived, and the cover stays up for
    // its load.
    EXPECT_EQ(screen->rankItem->title, "Fast");
    EXPECT_TRUE(overlayShown());
    ASSERT_TRUE(runUntilDone([&] { return firstTeam(*screen) == "Fastford"; }));
    // The cover goes with the reply of the league now shown, although the first league's reply is
    // still held back.
    EXPECT_FALSE(overlayShown());

    // The first league's reply goes out now. Two read the same way one after
    // the other, the second asked for once the first is back, come back after it.
    server.releaseStalls();
    server.reply("/marker", ScriptedReply::text(tableOf(1)));
    // Without these trips the check after them could pass merely because the late reply had not
    // arrived yet.
    for (int trip = 0; trip < 2; ++trip) {
        bool marker = false;
        auto after = FootballAPIModel::getRankRounds(server.url("/marker"), [&](std::vector<RoundItem>) { marker = true; });
        ASSERT_TRUE(runUntilDone([&] { return marker; }));
    }
    EXPECT_EQ(firstTeam(*screen), "Fastford");
    // The superseded request was cancelled, perhaps before it was even sent.
    EXPECT_LE(server.requestCount("/slow"), 1u);
    // Six rows belong to the second league; the dropped table would have left four.
    EXPECT_EQ(screen->tblData()->numberOfRows(0), 6);
}

TEST_F(TablesTest, OneRequestPerOpeningAndBackLeavesAndCancelsWhileTheReplyIsStalled)
{
    ScriptedReply stalled = ScriptedReply::text(tableOf(4));
    // The reply begins and then stops partway, so the request is truly under way when the user
    // leaves.
    stalled.stallAfter = 10;
    server.reply("/stalled", stalled);
    useLeagues({ league("Stalled", "/stalled"), league("Other", "/other") });
    // A plain root below the league screen gives the back button somewhere to return to.
    auto root = std::make_shared<kit::ViewController>();
    auto navigation = kit::NavigationController::withRoot(root);
    show(navigation);
    auto screen = std::make_shared<LeagueRankViewController>();
    navigation->push(screen, false);
    runFor(1); // past the strip's first pick of the league already loading
    EXPECT_TRUE(runUntilDone([&] { return server.requestCount("/stalled") >= 1; }));
    // The wait above ends at the first request. This extra time gives an unwanted second one the
    // chance to show up before the count is compared with exactly one.
    runFor(0.5);
    EXPECT_EQ(server.requestCount("/stalled"), 1u);
    ASSERT_TRUE(overlayShown());

    // The tap has to reach the button on screen while the cover is up, which calling the button's
    // action directly would not prove.
    ASSERT_TRUE(kit::testing::tap(*screen->headerView()->btnLeft())) << "the back button is above the dim cover";
    // Gives the return to the root time to finish before the top screen is read.
    runFor(1);
    EXPECT_EQ(navigation->topViewController(), root);

    // Leaving cancelled the request: the rest of the reply reaches nobody,
    // although the screen itself is still alive here.
    server.releaseStalls();
    // Two reads one after the other, the second asked for once the first is
    // back: the rest of the released reply comes back before them.
    for (int trip = 0; trip < 2; ++trip) {
        bool marker = false;
        auto after = FootballAPIModel::getRankRounds(server.url("/stalled"), [&](std::vector<RoundItem>) { marker = true; });
        ASSERT_TRUE(runUntilDone([&] { return marker; }));
    }
    // The test's own pointer keeps the screen alive after it was popped, so an update that got
    // through would be seen here.
    EXPECT_TRUE(screen->roundItems.empty());
}

TEST_F(TablesTest, AFailedLoadShowsAnEmptyTableWithoutCover)
{
    // The body is no table and the status is 502, so the load fails although the server did
    // answer.
    server.reply("/broken", ScriptedReply::text("<html>down</html>", 502));
    useLeagues({ league("Broken", "/broken"), league("Missing", "/missing") });
    auto screen = openScreen();
    // A failed load has no rounds to wait for; the cover going away is the sign that it has ended.
    ASSERT_TRUE(runUntilDone([&] { return !overlayShown(); }));
    EXPECT_EQ(screen->tblData()->numberOfSections(), 0);

    // An address nobody serves fails the same way.
    screen->leaguesSegment()->menuItems->setSelectedSegmentIndex(1);
    // Seeing the cover return first proves that a new load has begun, so the wait below cannot end
    // on the state left by the first failure.
    EXPECT_TRUE(overlayShown());
    ASSERT_TRUE(runUntilDone([&] { return !overlayShown(); }));
    EXPECT_EQ(screen->tblData()->numberOfSections(), 0);
    // The action is logged for the pick itself, so a load that fails is counted too, and once.
    EXPECT_EQ(countAction("ranking-Missing"), 1u);
}
