// The feed's scrolling: the next-page trigger at and around its offset, and
// the title bar folding with the scroll and snapping at its midpoint.
#include "HomeFeedScreenTest.h"

#include "Core/CMSConfig.h"
#include "Video/YoutubeModel.h"
#include "Views/HeaderView.h"
#include "kit/net/HttpClient.h"
#include "kit/testing/net/LoopbackServer.h"
#include "kit/host/WindowInput.h"
#include "kit/ui/NavigationController.h"
#include "kit/testing/ui/ScreenDriver.h"
#include "kit/ui/Button.h"

#include <gtest/gtest.h>

namespace {

// Feeds the screen's scroller from a scroll view of its own instead of the screen's collection.
// Offsets, frame and content size are then exact numbers the test chooses, independent of how the
// cells are laid out.
class HomeFeedScrollingTest : public HomeFeedScreenTest {
protected:
    void SetUp() override
    {
        HomeFeedScreenTest::SetUp();
        // With a 600 point frame over 2000 points of content, the furthest resting offset is 1400.
        // The offsets in the tests below are worked out from these two sizes.
        scroll.setFrame({ 0, 0, 375, 600 });
        scroll.setContentSize({ 375, 2000 });
    }
    void TearDown() override
    {
        // The screen is released before the server, because its loader may still be talking to it.
        screen.reset();
        server.reset();
        HomeFeedScreenTest::TearDown();
    }
    // A feed whose one playlist section has a further page on a loopback service.
    void pagedScreen()
    {
        // Paging needs the load-more setting as well as a further page in the lists; this helper
        // provides both, and a test takes one away to see paging stop.
        CMSConfig::settings().youtubeAPI.key = "K";
        CMSConfig::settings().isEnableLoadMore = true;
        server = std::make_unique<kit::testing::LoopbackServer>();
        auto playlist = section("playlist", "PL1");
        playlist.subnote = "403";
        layoutScreen({ playlist });
        // Replaces the loader that layoutScreen made with one over the same sections whose model
        // calls the loopback server. This comes before the lists are edited, since the lists
        // belong to the loader and an earlier edit would be lost with the old one.
        screen->useFeed(std::make_shared<HomeFeedLoader>(screen->feed()->sections(),
            std::make_shared<YoutubeModel>(kit::HttpClient::shared(), server->url(""), server->url("/complete"))));
        // Starts hidden so that a test can tell that paging itself brought the indicator out.
        screen->loadingBottom()->setHidden(true);
        editFeedLists([](auto& lists) {
            auto& page = lists.videoPages[0];
            // The token is what the next request carries, so the test can look for
            // "pageToken=NEXT" among the requests the server received.
            page.nextPageToken = "NEXT";
            page.hasMore = true;
        });
    }
    // Moves straight to the offset and returns whether that started a page load.
    bool scrolledTo(double y)
    {
        scroll.setContentOffset({ 0, y });
        return screen->scroller().loadNextPageIfNeeded(scroll);
    }
    // Stands for one scroll step. The scroller may write the offset back to absorb the movement,
    // so the scroll view need not be at y afterwards.
    void drag(double y)
    {
        scroll.setContentOffset({ 0, y });
        screen->scroller().resizeHeaderOnScroll(scroll);
    }

    kit::ScrollView scroll;
    std::unique_ptr<kit::testing::LoopbackServer> server;
};

// The trigger is the content height less the frame height less 100: 2000 - 600 - 100 = 1300. An
// offset of 1299 does nothing and leaves no analytics; 1300 itself counts.
TEST_F(HomeFeedScrollingTest, PagingStartsOneHundredPointsBeforeTheEnd)
{
    pagedScreen();
    EXPECT_FALSE(scrolledTo(1299));
    EXPECT_TRUE(actions().empty());
    EXPECT_TRUE(scrolledTo(1300));
    EXPECT_TRUE(screen->scroller().isLoadingPaging());
    EXPECT_TRUE(screen->feed()->isLoadingData());
    EXPECT_FALSE(screen->loadingBottom()->isHidden());
    EXPECT_TRUE(screen->loadingBottom()->isAnimating());
    EXPECT_EQ(actions(), std::vector<std::string> { "home-paging" });
    // 1400 is well past the trigger, so the refusal comes from the load under way and not from the
    // offset.
    EXPECT_FALSE(scrolledTo(1400)) << "a page is loading";
    ASSERT_TRUE(runUntilDone([&] { return !screen->feed()->isLoadingData(); }));
    bool askedForNext = false;
    // Looks through all requests and accepts the token in any of them, so the test doesn't depend
    // on how many the load makes or in which order.
    for (const auto& request : server->requests())
        askedForNext = askedForNext || request.query.find("pageToken=NEXT") != std::string::npos;
    EXPECT_TRUE(askedForNext);
}

// Takes away one condition at a time while the other holds. The offset of 1500 is past the trigger
// at 1300, so it can't be what holds paging back.
TEST_F(HomeFeedScrollingTest, NoPagingWhenTheSettingIsOffOrThereIsNoFurtherPage)
{
    pagedScreen();
    CMSConfig::settings().isEnableLoadMore = false;
    EXPECT_FALSE(scrolledTo(1500));
    CMSConfig::settings().isEnableLoadMore = true;
    editFeedLists([](auto& lists) { lists.videoPages[0].hasMore = false; });
    EXPECT_FALSE(scrolledTo(1500));
    EXPECT_TRUE(actions().empty());
}

// An offset of 1300 starts a page, and that step then skips the header altogether. The remembered
// offset stays as well, so the step isn't counted as movement.
TEST_F(HomeFeedScrollingTest, AScrollThatStartsAPageLeavesTheHeader)
{
    pagedScreen();
    // With widgets on, dragging does fold the header, so an unchanged height here is due to the
    // paging.
    CMSConfig::settings().isEnableWidgets = true;
    screen->scroller().setHeaderHeight(44);
    const double before = screen->scroller().previousScrollOffset();
    drag(1300);
    EXPECT_EQ(screen->scroller().headerHeight(), 44);
    EXPECT_EQ(screen->scroller().previousScrollOffset(), before);
}

// Each step changes the height by the distance from the remembered offset, held between 0 and 44.
// From 44, moving down 10 leaves 34; moving down 50 more would give -16 and stops at 0. Moving up
// from 300 to 290 gives 10 back, and the jump to 100 would give 210 and stops at 44.
TEST_F(HomeFeedScrollingTest, HeaderFoldsWithTheScrollWithinItsBounds)
{
    CMSConfig::settings().isEnableWidgets = true;
    shownScreen({});
    drag(10);
    EXPECT_DOUBLE_EQ(screen->scroller().headerHeight(), 34);
    EXPECT_DOUBLE_EQ(screen->headerView()->alpha(), 34.0 / 44);
    EXPECT_DOUBLE_EQ(scroll.contentOffset().y, 0) << "the height change absorbs the movement";
    drag(50);
    EXPECT_DOUBLE_EQ(screen->scroller().headerHeight(), 0);
    EXPECT_DOUBLE_EQ(screen->headerView()->alpha(), 0);
    // The header is already fully folded, so there is no height left to absorb the movement and
    // the remembered offset follows to 300.
    drag(300);
    EXPECT_DOUBLE_EQ(screen->scroller().previousScrollOffset(), 300);
    drag(290);
    EXPECT_DOUBLE_EQ(screen->scroller().headerHeight(), 10) << "moving up";
    EXPECT_DOUBLE_EQ(scroll.contentOffset().y, 300) << "the height change absorbs the movement";
    drag(100);
    EXPECT_DOUBLE_EQ(screen->scroller().headerHeight(), 44);

    // Content shorter than the frame plus the header never moves it.
    scroll.setContentSize({ 375, 640 });
    // The frame and the open header need 600 + 44 = 644 points and the content has 640, so the
    // step is ignored and the remembered offset is kept too.
    const double last = screen->scroller().previousScrollOffset();
    drag(20);
    EXPECT_DOUBLE_EQ(screen->scroller().headerHeight(), 44);
    EXPECT_DOUBLE_EQ(screen->scroller().previousScrollOffset(), last);
}

// The midpoint of 0 and 44 is 22. A height of 23 opens the bar, while exactly 22 closes it.
TEST_F(HomeFeedScrollingTest, SnapsAtTheMidpointWhenTheScrollStops)
{
    shownScreen({});
    // The setting stops the folding during a drag, but the snap at the end of a scroll still works
    // with it off.
    CMSConfig::settings().isEnableWidgets = false;
    drag(30);
    EXPECT_DOUBLE_EQ(screen->scroller().headerHeight(), 44) << "widgets off: dragging leaves the header";

    screen->scroller().setHeaderHeight(23);
    screen->layout().scrollViewDidEndDragging(scroll, false);
    EXPECT_DOUBLE_EQ(screen->scroller().headerHeight(), 44);
    EXPECT_DOUBLE_EQ(screen->headerView()->alpha(), 1);

    screen->scroller().setHeaderHeight(22);
    // The flag says the scroll goes on by itself after the finger lifts, so snapping waits for
    // scrollViewDidEndDecelerating.
    screen->layout().scrollViewDidEndDragging(scroll, true);
    EXPECT_DOUBLE_EQ(screen->scroller().headerHeight(), 22) << "decelerating: not yet";
    screen->layout().scrollViewDidEndDecelerating(scroll);
    EXPECT_DOUBLE_EQ(screen->scroller().headerHeight(), 0);
    EXPECT_DOUBLE_EQ(screen->headerView()->alpha(), 0);
    // The bar lost its whole 44 points, and the feed's top edge rises by the same amount to fill
    // the gap.
    EXPECT_DOUBLE_EQ(screen->collectionDataView()->frame().y(), HeaderView::height - 44) << "the feed moved up";
}

} // namespace

namespace {

// Works on the screen's real collection with finger and wheel input sent through the window, so it
// covers the path from input to header that the scroller tests above step around.
class HomeFeedNewVideosTest : public HomeFeedScreenTest {
protected:
    // The title bar as a person sees it: its height and how opaque it is.
    void expectTitleBarWhole(const char* when)
    {
        // Pending layout is carried out first, so that the buttons are tapped where they really
        // are.
        screen->view()->layoutIfNeeded();
        EXPECT_DOUBLE_EQ(screen->scroller().headerHeight(), HomeViewController::maxHeaderHeight) << when;
        EXPECT_DOUBLE_EQ(screen->headerView()->alpha(), 1) << when;
        // Its buttons take a finger again.
        for (auto& button : kit::testing::findAll<kit::Button>(*screen->headerView()))
            if (button->identifier() == "btnSearch") {
                EXPECT_TRUE(kit::testing::tap(*button)) << when;
                runFor(1);
                // The tap may have opened another screen; going back to the root leaves the feed
                // on top as it was before the check.
                screen->navigationController()->popToRoot(false);
                runFor(0.5);
            }
    }
};

} // namespace

// Three swipes of 350 points each (500 to 150) ask for about 1050 points, enough to pass the 500
// checked below and fold the bar. The assertions before the tap make sure the feed really is away
// from the top, since otherwise the test would pass without any scrolling back.
TEST_F(HomeFeedNewVideosTest, NewVideosScrollsToTheTopWithTheTitleBarWholeAndThePillGone)
{
    CMSConfig::settings().isEnableWidgets = true;
    shownScreen({ section("live", "live") });
    editFeedLists([](auto& lists) {
        // Thirty videos make the feed taller than the 2000 points asserted below, so there is room
        // to scroll.
        for (int index = 0; index < 30; ++index)
            lists.liveItems.push_back(video("v" + std::to_string(index)));
    });
    runFor(0.5);
    auto feedView = screen->collectionDataView();
    auto window = screen->view()->window();
    ASSERT_TRUE(window);
    window->layoutIfNeeded();
    ASSERT_GT(feedView->contentSize().height, 2000);
    // A person scrolls down the feed with a finger: the title bar folds away.
    for (int swipe = 0; swipe < 3; ++swipe) {
        kit::testing::drag(*feedView, { 180, 500 }, { 180, 150 }, 8, 0.3);
        runFor(1);
    }
    ASSERT_GT(feedView->contentOffset().y, 500);
    ASSERT_DOUBLE_EQ(screen->scroller().headerHeight(), HomeViewController::minHeaderHeight);

    // New videos arrive: the pill shows, and a tap on it goes back to the top.
    screen->reloadButton().show(true, false);
    runFor(0.5);
    ASSERT_TRUE(kit::testing::tap(*screen->reloadButton().button()));
    runFor(1);
    // Compared with the first item's own top edge and not with 0, as the first video need not
    // begin at the very start of the content.
    EXPECT_NEAR(feedView->contentOffset().y, feedView->frameForItem({ 0, 0 })->minY(), 0.5) << "the first video at the top";
    EXPECT_TRUE(screen->reloadButton().button()->isHidden()) << "the pill is gone";
    expectTitleBarWhole("after the pill");
}

// A wheel has no finger that lifts, so the bar has to settle once the turning stops. The test
// looks at it shortly after a turn, at rest, and after a turn upwards at the top.
TEST_F(HomeFeedNewVideosTest, TheWheelNeverLeavesTheTitleBarHalfWayAndWheelUpAtTheTopOpensIt)
{
    CMSConfig::settings().isEnableWidgets = true;
    shownScreen({ section("live", "live") });
    editFeedLists([](auto& lists) {
        for (int index = 0; index < 30; ++index)
            lists.liveItems.push_back(video("v" + std::to_string(index)));
    });
    runFor(0.5);
    auto feedView = screen->collectionDataView();
    auto window = screen->view()->window();
    window->layoutIfNeeded();
    // Wheel input is given in the window's coordinates, so the point over the feed is converted
    // first.
    const kit::Point over = feedView->convert(kit::Point { 180, 300 }, nullptr);
    // A short turn folds the bar part way; once the wheel rests it is whole or gone.
    kit::WindowInput::wheel(*window, over, 0, 30);
    // Kept short so the bar is caught part way, before it settles; the two assertions that follow
    // prove that it was.
    runFor(0.05);
    ASSERT_GT(screen->scroller().headerHeight(), HomeViewController::minHeaderHeight);
    ASSERT_LT(screen->scroller().headerHeight(), HomeViewController::maxHeaderHeight);
    runFor(1);
    // Either end is accepted, because what matters here is that the bar doesn't rest in between.
    EXPECT_TRUE(screen->scroller().headerHeight() == HomeViewController::minHeaderHeight
        || screen->scroller().headerHeight() == HomeViewController::maxHeaderHeight)
        << "at rest the bar is at " << screen->scroller().headerHeight();
    // Down the feed, then back up to the top and a turn further: the bar opens.
    for (int turn = 0; turn < 10; ++turn)
        kit::WindowInput::wheel(*window, over, 0, 100);
    runFor(1);
    ASSERT_DOUBLE_EQ(screen->scroller().headerHeight(), HomeViewController::minHeaderHeight);
    // Twelve turns up against ten down, 1200 against 1000, so the feed reaches the top with some
    // to spare.
    for (int turn = 0; turn < 12; ++turn)
        kit::WindowInput::wheel(*window, over, 0, -100);
    runFor(1);
    // This turn comes when the feed can't go further up, so it has no content to move and serves
    // to open the bar.
    kit::WindowInput::wheel(*window, over, 0, -40);
    runFor(1);
    // The top is the smallest offset the view allows, which is not 0 when the content has an
    // inset.
    EXPECT_NEAR(feedView->contentOffset().y, feedView->minimumContentOffset().y, 0.5);
    expectTitleBarWhole("after wheeling up at the top");
}
