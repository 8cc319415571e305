// The slide show list: matches appended from the chooser's notification,
// the empty and filled forms, moves and deletes at every position, the
// time-zone choice kept under "saved-timezone" and read back by the rows,
// clear, and next handing the list to the maker.
#include "VideoEditor/MakeScoreVideoVC.h"
#include "VideoEditor/MatchListObject.h"
#include "VideoEditor/MatchSlideShowVC.h"
#include "VideoEditor/TimeZoneChoice.h"

#include "Core/CMSConfig.h"
#include "Core/ShellOperations.h"
#include "Core/testing/FakeShell.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/TimeZone.h"
#include "kit/base/UserDefaults.h"
#include "kit/testing/ui/ScreenDriver.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Storyboard.h"

namespace {

// Carries two clock times for the same kick-off. The rows show time_utc, 20:45, normally and
// timeUTC, 13:45, in UTC mode; the gap is the 7 hours of the zone set in SetUp. Editing one
// without the other breaks that relation.
Match fixture(const std::string& id, const std::string& status = "Fixture")
{
    Match match;
    match.matchId = id;
    match.status = status;
    match.date_utc = "2019-05-04";
    match.time_utc = "20:45:00";
    match.timeUTC = "13:45:00";
    match.team_A_name = "Home " + id;
    match.team_B_name = "Away " + id;
    match.fs_A = "1";
    match.fs_B = "0";
    return match;
}

// Shows the list as the root of a navigation controller, since its next button pushes another
// screen. Tests mostly fill matchItems directly and then call reloadListState(), which brings the
// table and the form in line with it.
class MatchSlideShowTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // UTC mode is held outside the screen, so it is switched off before and after each test.
        TimeZoneChoice::setUseUTCTimeZone(false);
        // A fixed zone, 7 hours ahead of UTC all year, so the expected GMT+7 title does not depend
        // on the machine or the season.
        kit::TimeZone::setCurrent(kit::TimeZone::named("Asia/Bangkok"));
        // The chooser's request goes nowhere: nothing listens there.
        CMSConfig::settings().liveScorePath = "http://127.0.0.1:9/list?start=%@";
    }
    void TearDown() override
    {
        TimeZoneChoice::setUseUTCTimeZone(false);
        UITest::TearDown();
    }

    std::shared_ptr<MatchSlideShowVC> open()
    {
        // The scene has to be registered before the storyboard is asked for it by its identifier.
        MatchSlideShowVC::registerScene();
        auto screen = kit::Storyboard("Main").instantiate<MatchSlideShowVC>(MatchSlideShowVC::identifier);
        navigation = kit::NavigationController::withRoot(screen);
        navigation->setNavigationBarHidden(true);
        show(navigation);
        runFor(0.1);
        return screen;
    }

    // What the chooser posts.
    static void post(const std::vector<Match>& matches)
    {
        // Sends the matches in their JSON form, as the receiver expects. The test reads the list
        // right after this call without running the loop, so it relies on delivery within the
        // call.
        kit::NotificationCenter::defaultCenter().post("AddMatchesItemNotify", MatchListObject::toJson(matches));
    }

    static std::vector<std::string> ids(const MatchSlideShowVC& screen)
    {
        std::vector<std::string> result;
        for (const auto& m : screen.matchItems)
            result.push_back(m.matchId.value_or(""));
        return result;
    }

    // Lays out but does not scroll, so ask only for rows already in view. Gives null when the
    // table has no such cell.
    std::shared_ptr<SelectedMatchViewCell> row(MatchSlideShowVC& screen, int index)
    {
        auto table = screen.tblData();
        window->layoutIfNeeded(); // as the host does before every frame
        return std::dynamic_pointer_cast<SelectedMatchViewCell>(table->cellForRow(kit::IndexPath::forRow(index, 0)));
    }

    std::shared_ptr<kit::NavigationController> navigation;
};

} // namespace

TEST_F(MatchSlideShowTest, TheChoosersMatchesAreAppendedAndSwitchTheForm)
{
    auto screen = open();
    screen->btnAddMatches_Clicked();
    runFor(1);
    ASSERT_TRUE(screen->presentedViewController());
    EXPECT_EQ(kit::NotificationCenter::defaultCenter().observerCount("AddMatchesItemNotify"), 1u);
    screen->presentedViewController()->dismiss(false);
    runFor(1);
    // Opening the chooser a second time must not add a second observer, or each posted match would
    // be appended twice.
    screen->btnAddMatches_Clicked();
    runFor(1);
    EXPECT_EQ(kit::NotificationCenter::defaultCenter().observerCount("AddMatchesItemNotify"), 1u) << "one observer";
    screen->presentedViewController()->dismiss(false);
    runFor(1);

    post({fixture("a"), fixture("b")});
    // A match already in the list is appended again, not merged: a, b and then a gives three rows.
    post({fixture("a")});
    // A payload that is not a list of matches leaves the list as it was.
    kit::NotificationCenter::defaultCenter().post("AddMatchesItemNotify", "not matches");
    EXPECT_EQ(ids(*screen), (std::vector<std::string> {"a", "b", "a"}));
    EXPECT_FALSE(screen->tblData()->isHidden());
    EXPECT_FALSE(screen->bottomView()->isHidden());
    EXPECT_TRUE(screen->btnAddMatches()->isHidden());
    EXPECT_TRUE(screen->guideView()->isHidden());
    EXPECT_EQ(screen->tblData()->numberOfRows(0), 3);
    // Rows count from 0 but their label and currentIndex from 1, so row 2 shows 3.
    EXPECT_EQ(row(*screen, 2)->lblIndex()->text(), "3");
    EXPECT_EQ(row(*screen, 2)->currentIndex, 3);

    // Only a weak pointer is left after the local, the window's root and the navigation controller
    // let go. It must then expire and the observer vanish, which shows that the observer does not
    // keep the screen alive.
    std::weak_ptr<MatchSlideShowVC> gone = screen;
    screen.reset();
    show(std::make_shared<kit::ViewController>());
    navigation.reset();
    runFor(1);
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(kit::NotificationCenter::defaultCenter().observerCount("AddMatchesItemNotify"), 0u);
}

TEST_F(MatchSlideShowTest, UpDownAndDeleteAtEveryPosition)
{
    struct Case {
        const char* what;
        bool up;
        int position; // from 1; 0 and 4 are outside
        std::vector<std::string> after;
    };
    // Up on the first, down on the last and any position outside 1 to 3 leave the order alone; the
    // others swap two neighbours.
    const Case moves[] = {
        {"up on the first", true, 1, {"A", "B", "C"}},
        {"up on the middle", true, 2, {"B", "A", "C"}},
        {"up on the last", true, 3, {"A", "C", "B"}},
        {"down on the first", false, 1, {"B", "A", "C"}},
        {"down on the middle", false, 2, {"A", "C", "B"}},
        {"down on the last", false, 3, {"A", "B", "C"}},
        {"outside before", true, 0, {"A", "B", "C"}},
        {"outside after", false, 4, {"A", "B", "C"}},
    };
    auto screen = open();
    for (const auto& move : moves) {
        screen->matchItems = {fixture("A"), fixture("B"), fixture("C")};
        screen->reloadListState();
        // The match passed is not in the list at all, so the position alone decides what moves.
        screen->didMoveMatch(move.up, fixture("x"), move.position);
        EXPECT_EQ(ids(*screen), move.after) << move.what;
    }
    // Through the row's buttons.
    screen->matchItems = {fixture("A"), fixture("B"), fixture("C")};
    screen->reloadListState();
    // Row 2 is position 3, so moving up swaps C with B. The row is fetched again below to see that
    // its number and team follow the new order.
    row(*screen, 2)->btnUp_Clicked();
    EXPECT_EQ(ids(*screen), (std::vector<std::string> {"A", "C", "B"}));
    EXPECT_EQ(row(*screen, 1)->lblIndex()->text(), "2");
    EXPECT_EQ(row(*screen, 1)->lblTeamA()->text(), "Home C");

    // Here positions count from 0, as index paths do, so the last entry, 3, lies past the end and
    // removes nothing.
    const std::vector<std::vector<std::string>> deletes = {{"B", "C"}, {"A", "C"}, {"A", "B"}, {"A", "B", "C"}};
    for (int position = 0; position < 4; ++position) {
        screen->matchItems = {fixture("A"), fixture("B"), fixture("C")};
        screen->reloadListState();
        screen->commitEditingStyle(*screen->tblData(), kit::TableViewCellEditingStyle::Delete, kit::IndexPath::forRow(position, 0));
        EXPECT_EQ(ids(*screen), deletes[static_cast<size_t>(position)]) << position;
    }
    // Deleting the only row brings the empty form back.
    screen->matchItems = {fixture("A")};
    screen->reloadListState();
    screen->commitEditingStyle(*screen->tblData(), kit::TableViewCellEditingStyle::Delete, kit::IndexPath::forRow(0, 0));
    EXPECT_TRUE(screen->matchItems.empty());
    EXPECT_TRUE(screen->bottomView()->isHidden());
    EXPECT_FALSE(screen->btnAddMatches()->isHidden());
    EXPECT_FALSE(screen->guideView()->isHidden());
}

TEST_F(MatchSlideShowTest, TheTimeZoneChoiceIsKeptAndRestoresUTCRows)
{
    {
        auto screen = open();
        EXPECT_EQ(screen->btnTimeZone()->title(kit::ControlState::Normal), "GMT+7") << "a fresh install";
        screen->matchItems = {fixture("A"), fixture("P", "Played"), fixture("C", "Cancelled")};
        screen->reloadListState();
        EXPECT_EQ(row(*screen, 0)->lblTime()->text(), "20:45");
        ASSERT_EQ(screen->moreActionModel().size(), 2u);
        EXPECT_EQ(screen->moreActionModel()[0]->title, "GMT+7");
        EXPECT_EQ(screen->moreActionModel()[1]->title, "UTC-0");
        // Picks by index in the list above: 0 is GMT+7 and 1 is UTC-0.
        screen->didChooseTimeZone(1);
        EXPECT_EQ(screen->btnTimeZone()->title(kit::ControlState::Normal), "UTC-0");
        EXPECT_TRUE(TimeZoneChoice::isUseUTCTimeZone());
        EXPECT_EQ(row(*screen, 0)->lblTime()->text(), "13:45");
        // Finished and cancelled matches show a word instead of a time, so the zone does not alter
        // them.
        EXPECT_EQ(row(*screen, 1)->lblTime()->text(), "Full Time");
        EXPECT_EQ(row(*screen, 2)->lblTime()->text(), "Postp.");
    }
    EXPECT_EQ(kit::UserDefaults::standard().stringForKey("saved-timezone"), "UTC-0");

    // Another run: UTC mode starts off and the stored choice turns it on.
    TimeZoneChoice::setUseUTCTimeZone(false);
    auto screen = open();
    EXPECT_EQ(screen->btnTimeZone()->title(kit::ControlState::Normal), "UTC-0");
    EXPECT_TRUE(TimeZoneChoice::isUseUTCTimeZone());
    screen->matchItems = {fixture("A")};
    screen->reloadListState();
    EXPECT_EQ(row(*screen, 0)->lblTime()->text(), "13:45");

    // Clear empties the list and leaves UTC mode, the button keeps its title.
    screen->btnClear_Clicked();
    EXPECT_TRUE(screen->matchItems.empty());
    // After a clear the title and the stored choice still read UTC-0 while rows show 20:45 again,
    // so neither tells which mode is on; this flag does.
    EXPECT_FALSE(TimeZoneChoice::isUseUTCTimeZone());
    EXPECT_EQ(screen->btnTimeZone()->title(kit::ControlState::Normal), "UTC-0");
    EXPECT_EQ(kit::UserDefaults::standard().stringForKey("saved-timezone"), "UTC-0");
    screen->matchItems = {fixture("A")};
    screen->reloadListState();
    EXPECT_EQ(row(*screen, 0)->lblTime()->text(), "20:45");
}

TEST_F(MatchSlideShowTest, NextPushesTheMakerWithTheList)
{
    auto screen = open();
    screen->matchItems = {fixture("A"), fixture("B")};
    screen->reloadListState();
    screen->btnNext_Clicked();
    runFor(1);
    auto maker = std::dynamic_pointer_cast<MakeScoreVideoVC>(navigation->topViewController());
    ASSERT_TRUE(maker);
    // Checked before it is dereferenced below, since the maker's list may be unset.
    ASSERT_TRUE(maker->matchItems);
    EXPECT_EQ(*maker->matchItems, screen->matchItems);
}

TEST_F(MatchSlideShowTest, TheBottomBarSitsAboveTheBanner)
{
    // Set before the screen opens, so that the 50 points are there when it works out its padding.
    FakeShell::installed().bannerHeight = [] { return 50.0; };
    auto screen = open();
    screen->matchItems = {fixture("A")};
    screen->reloadListState();
    EXPECT_EQ(screen->bottomPadding(), 50);
    // The bar's frame is only current after a layout; its lower edge must then end exactly 50
    // above the view's bottom.
    window->layoutIfNeeded();
    EXPECT_EQ(screen->bottomView()->frame().maxY(), screen->view()->bounds().height() - 50);
}
