// The pages: addresses, frames, the tab menu and the paging index.
#include "MatchDetailTest.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/ShellOperations.h"
#include "Core/testing/FakeShell.h"
#include "Core/ShellOperations.h"
#include "Core/testing/FakeShell.h"
#include "Sports/MatchDetail/MatchDetailScreens.h"
#include "Sports/MatchDetail/MatchDetailHeaderView.h"
#include "Sports/MatchDetail/MatchDetailTabView.h"
#include "Sports/MatchDetail/MatchDetailWebView.h"
#include "Sports/Predict/GuessScoreNumberViewController.h"
#include "Sports/Predict/PredictScreens.h"
#include "Sports/Predict/SharePredictScoreVC.h"

namespace {

// Keeps the reported indexes in order, so both a missing call and a surplus one show up in the
// comparison.
class RecordingTabDelegate : public MatchDetailTabViewDelegate {
public:
    std::vector<int> picked;
    void didSelectedTabbarViewWithIdx(int index) override { picked.push_back(index); }
};

} // namespace

TEST_F(MatchDetailTest, PageAddressPutsTheEncodedIdInPlaceOfThePlaceholder)
{
    struct Case {
        const char* key;
        std::optional<std::string> id;
        std::optional<std::string> address;
    };
    // The space, slash, ampersand, equals sign and percent sign in the id become %20, %2F, %26,
    // %3D and %25, while the %d%s belonging to the address stays as written. An address without a
    // placeholder comes back unchanged. With a placeholder but an empty or missing id there is no
    // address at all.
    const Case cases[] = {
        { "https://stats.example/match/%@/lineups", "4711", "https://stats.example/match/4711/lineups" },
        // The id is text from outside: encoded, and never read as a format.
        { "https://stats.example/m?id=%@&v=%d%s", "12 3/4&x=%n", "https://stats.example/m?id=12%203%2F4%26x%3D%25n&v=%d%s" },
        { "https://stats.example/live", "9", "https://stats.example/live" },
        { "https://stats.example/m/%@", "", std::nullopt },
        { "https://stats.example/m/%@", std::nullopt, std::nullopt },
    };
    for (const auto& c : cases) {
        Match match;
        match.matchId = c.id;
        EXPECT_EQ(MatchDetailViewController::pageAddress(pageItem("web", "Stats", c.key), match), c.address) << c.key;
    }
}

TEST_F(MatchDetailTest, PagingIndexRoundsToTheNearestPage)
{
    const double width = 375;
    // Half a page counts as the next one: 0.5 * 375 = 187.5 gives page 1 and 562.5 gives page 2,
    // while 1.4 pages, or 525, still gives page 1.
    const std::pair<double, int> cases[] = { { 0, 0 }, { 0.4 * width, 0 }, { 0.5 * width, 1 }, { 1.4 * width, 1 },
        { 1.5 * width, 2 }, { 2 * width, 2 } };
    for (const auto& [offset, index] : cases)
        EXPECT_EQ(MatchDetailViewController::pageIndex(offset, width), index) << offset;
}

TEST_F(MatchDetailTest, PagesAreBuiltSideBySideFromTheSetting)
{
    CMSConfig::settings().matchDetailSegmentItems = std::vector<PlaylistItem> {
        pageItem("web", "Stats", "http://127.0.0.1:9/m/%@"), pageItem("search", "Videos"), pageItem("other", "Nothing") };
    auto screen = open(fixture());
    const double width = screenBounds().width();
    // The 50 is the banner height that SetUp makes the shell report; changing it there changes the
    // expected height here.
    const double height = screenBounds().height() - 230 - 50;
    EXPECT_DOUBLE_EQ(MatchDetailViewController::pageHeight(), height);

    // Pages are found by tag, which is 10 plus the position in the setting. The same position
    // times the width gives the left edge.
    auto web = std::dynamic_pointer_cast<MatchDetailWebView>(screen->tabbarScrollView->viewWithTag(10));
    ASSERT_TRUE(web);
    EXPECT_EQ(web->frame(), (kit::Rect { 0, 0, width, height }));
    ASSERT_TRUE(screen->tblVideo);
    EXPECT_EQ(screen->tblVideo->tag(), 11);
    EXPECT_EQ(screen->tblVideo->frame(), (kit::Rect { width, 0, width, height }));
    // An entry of unknown type gets no view but keeps its place, so the content is still three
    // pages wide and the menu still has three segments.
    EXPECT_FALSE(screen->tabbarScrollView->viewWithTag(12));
    EXPECT_EQ(screen->tabbarScrollView->contentSize(), (kit::Size { 3 * width, height }));
    EXPECT_EQ(tracked, std::vector<std::string> { "MatchDetail/Open" });

    // A pick in the menu moves the pages; a swipe moves the menu's mark
    // without calling back; the video list's own scrolling changes nothing.
    auto& tabs = *screen->matchDetailTabbar;
    ASSERT_TRUE(tabs.menuItems);
    EXPECT_EQ(tabs.menuItems->numberOfSegments(), 3);
    tabs.menuItems->setSelectedSegmentIndex(2);
    EXPECT_EQ(screen->tabbarScrollView->contentOffset().x, 2 * width);
    // Half a page rounds to index 1. Had moving the mark called back, the pages would have jumped
    // to a full width, so the offset still being 0.5 * width below proves that it did not.
    screen->tabbarScrollView->setContentOffset({ 0.5 * width, 0 });
    screen->scrollViewDidEndDecelerating(*screen->tabbarScrollView);
    EXPECT_EQ(tabs.menuItems->selectedSegmentIndex(), 1);
    EXPECT_EQ(screen->tabbarScrollView->contentOffset().x, 0.5 * width);
    // The table's horizontal offset is 0, so mistaking it for the paging view would put the mark
    // back on segment 0.
    screen->tblVideo->setContentOffset({ 0, 300 });
    screen->scrollViewDidEndDecelerating(*screen->tblVideo);
    EXPECT_EQ(tabs.menuItems->selectedSegmentIndex(), 1);
}

TEST_F(MatchDetailTest, WebPageStartsItsIndicatorOnlyForAValidAddress)
{
    CMSConfig::settings().matchDetailSegmentItems
        = std::vector<PlaylistItem> { pageItem("web", "Stats", "http://127.0.0.1:9/m/%@"), pageItem("web", "Bad", "not a url %@") };
    auto match = fixture();
    // Built by hand because open also runs the loop for 0.1 seconds, in which the refused
    // connection could already have stopped the indicator. Loading the view alone lets the started
    // state be seen first.
    auto screen = MatchDetailViewController::instantiateFromNib();
    screen->currMatch = match;
    screen->youtubeModel = dataAPI;
    screen->youtubeAPIModel = pageClient;
    screen->loadViewIfNeeded();
    auto good = std::dynamic_pointer_cast<MatchDetailWebView>(screen->tabbarScrollView->viewWithTag(10));
    auto bad = std::dynamic_pointer_cast<MatchDetailWebView>(screen->tabbarScrollView->viewWithTag(11));
    ASSERT_TRUE(good && bad);
    EXPECT_TRUE(good->indicator->isAnimating());
    EXPECT_FALSE(good->bgIndicator->isHidden());
    EXPECT_FALSE(bad->indicator->isAnimating());
    EXPECT_TRUE(bad->bgIndicator->isHidden());
    // The refused connection ends the load and with it the indicator.
    EXPECT_TRUE(runUntilDone([&] { return !good->indicator->isAnimating(); }));
    EXPECT_TRUE(good->bgIndicator->isHidden());
}

TEST_F(MatchDetailTest, NoPageListMeansNoPagesAndNoSearch)
{
    // No page list is set before opening, so neither the menu nor the video table is created, and
    // without a table page no search starts.
    auto screen = open(fixture());
    EXPECT_FALSE(screen->matchDetailTabbar->menuItems);
    EXPECT_FALSE(screen->tblVideo);
    EXPECT_TRUE(screen->tabbarScrollView->subviews().empty() || !screen->tabbarScrollView->viewWithTag(10));
    EXPECT_TRUE(dataAPI->searches.empty());
    // The header still draws.
    EXPECT_EQ(screen->matchDetailHeaderView->lblScore->text(), "VS");
}

TEST_F(MatchDetailTest, TabMenuSegmentsAndPicks)
{
    auto icon = pageItem("search", "Videos");
    // An entry whose note names an image is drawn as that image; the two entries without a note
    // show their title.
    icon.note = "matchTones";
    CMSConfig::settings().matchDetailSegmentItems = std::vector<PlaylistItem> { pageItem("web", "Stats"), icon, pageItem("web", "Table") };
    // The menu is built while the view is constructed, so the setting has to be in place before
    // this line.
    auto tabs = std::make_shared<MatchDetailTabView>();
    auto delegate = std::make_shared<RecordingTabDelegate>();
    tabs->delegate = delegate;
    ASSERT_TRUE(tabs->menuItems);
    ASSERT_EQ(tabs->menuItems->numberOfSegments(), 3);
    EXPECT_EQ(tabs->menuItems->segment(0)->segmentText(), "Stats");
    EXPECT_TRUE(tabs->menuItems->segment(1)->segmentImage());
    EXPECT_EQ(tabs->menuItems->segment(2)->segmentText(), "Table");
    EXPECT_DOUBLE_EQ(tabs->menuItems->minimumSegmentWidth(), screenBounds().width() / 3);
    EXPECT_EQ(tabs->menuItems->selectedSegmentIndex(), 0);

    // Changing the segment reports 2, and selecting the same index again reports nothing. Moving
    // the mark to 1 is silent, and selecting 0 then reports once more, which leaves 2 and 0 as the
    // picks.
    tabs->menuItems->setSelectedSegmentIndex(2);
    tabs->selectIndex(2);
    tabs->moveSelectionMark(1);
    tabs->selectIndex(0);
    EXPECT_EQ(delegate->picked, (std::vector<int> { 2, 0 }));
}

TEST_F(MatchDetailTest, OpeningTracksTheScreenAndPassesTheInterstitialGateThroughTheShell)
{
    FakeShell::installed().registerForPushNotifications = [] { };
    std::vector<std::string> shellTracked;
    int gates = 0;
    // Takes the place of the recorder from SetUp, so the event arrives in this local list and not
    // in the fixture's tracked.
    FakeShell::installed().trackScreenEvent = [&](const std::string& screen, const std::string& event) {
        shellTracked.push_back(screen + "/" + event);
    };
    FakeShell::installed().showInterstitialIfNeeded = [&] { ++gates; };
    open(fixture());
    ShellOperations::reset();
    EXPECT_EQ(shellTracked, std::vector<std::string> { "MatchDetail/Open" });
    EXPECT_EQ(gates, 1);
}

TEST_F(MatchDetailTest, PredictionScreensOpenWithTheSameMatchRecord)
{
    // The two factories below need the prediction scenes registered first.
    registerPredictScreens();
    auto match = fixture("m9");
    auto guess = std::dynamic_pointer_cast<GuessScoreNumberViewController>(
        MatchDetailScreens::makeGuessScore(match));
    auto card = std::dynamic_pointer_cast<SharePredictScoreVC>(MatchDetailScreens::makeSharePredict(match));
    ASSERT_TRUE(guess);
    ASSERT_TRUE(card);
    // Compares the pointers, not the contents: each screen must hold this very record, so a change
    // made through one is seen by the others.
    EXPECT_EQ(guess->currMatch, match);
    EXPECT_EQ(card->currMatch, match);
}

TEST_F(MatchDetailTest, ThePermissionAskWaitsFiveSecondsAndGoesWithTheScreen)
{
    // SetUp switches the ask off, so the other tests are not disturbed by it; it must be on before
    // the screen opens.
    CMSConfig::settings().isAskAPNInitApp = true;
    int asks = 0;
    FakeShell::installed().registerForPushNotifications = [&] { ++asks; };
    auto playing = fixture("m1");
    playing->status = "Playing";

    auto kept = open(playing);
    // open has already run the loop for 0.1 seconds, so this reaches 4.9 and the next wait 5.1,
    // one on each side of the five-second limit.
    runFor(4.8);
    EXPECT_EQ(asks, 0);
    runFor(0.2);
    EXPECT_EQ(asks, 1);

    // Only a weak pointer is kept, which leaves the navigation controller as the owner. After the
    // pop the screen must be gone, so a pending ask may not hold it alive.
    std::weak_ptr<MatchDetailViewController> closed = open(playing);
    navigation->pop(false);
    runFor(0.5);
    EXPECT_TRUE(closed.expired());
    // Together with the waits before it this passes the five seconds, so an ask that outlived its
    // screen would have raised the count to 2.
    runFor(5);
    EXPECT_EQ(asks, 1) << "a closed screen asks nothing";
}
