// The feed's scrolling: the next-page trigger at and around its offset, and
// the title bar folding with the scroll and snapping at its midpoint.
#include "HomeFeedScreenTest.h"

#include "Core/CMSConfig.h"
#include "Video/YoutubeModel.h"
#include "Views/HeaderView.h"
#include "kit/net/HttpClient.h"
#include "kit/testing/net/LoopbackServer.h"

#include <gtest/gtest.h>

namespace {

class HomeFeedScrollingTest : public HomeFeedScreenTest {
protected:
    void SetUp() override
    {
        HomeFeedScreenTest::SetUp();
        scroll.setFrame({ 0, 0, 375, 600 });
        scroll.setContentSize({ 375, 2000 });
    }
    void TearDown() override
    {
        screen.reset();
        server.reset();
        HomeFeedScreenTest::TearDown();
    }
    // A feed whose one playlist section has a further page on a loopback service.
    void pagedScreen()
    {
        CMSConfig::settings().youtubeAPI.key = "K";
        CMSConfig::settings().isEnableLoadMore = true;
        server = std::make_unique<kit::testing::LoopbackServer>();
        auto playlist = section("playlist", "PL1");
        playlist.subnote = "403";
        layoutScreen({ playlist });
        screen->useFeed(std::make_shared<HomeFeedLoader>(screen->feed()->sections(),
            std::make_shared<YoutubeModel>(kit::HttpClient::shared(), server->url(""), server->url("/complete"))));
        screen->loadingBottom()->setHidden(true);
        editFeedLists([](auto& lists) {
            auto& page = lists.videoPages[0];
            page.nextPageToken = "NEXT";
            page.hasMore = true;
        });
    }
    bool scrolledTo(double y)
    {
        scroll.setContentOffset({ 0, y });
        return screen->loadNextPageIfNeeded(scroll);
    }
    void drag(double y)
    {
        scroll.setContentOffset({ 0, y });
        screen->resizeHeaderOnScroll(scroll);
    }

    kit::ScrollView scroll;
    std::unique_ptr<kit::testing::LoopbackServer> server;
};

TEST_F(HomeFeedScrollingTest, PagingStartsOneHundredPointsBeforeTheEnd)
{
    pagedScreen();
    EXPECT_FALSE(scrolledTo(1299));
    EXPECT_TRUE(actions().empty());
    EXPECT_TRUE(scrolledTo(1300));
    EXPECT_TRUE(screen->isLoadingPaging());
    EXPECT_TRUE(screen->feed()->isLoadingData());
    EXPECT_FALSE(screen->loadingBottom()->isHidden());
    EXPECT_TRUE(screen->loadingBottom()->isAnimating());
    EXPECT_EQ(actions(), std::vector<std::string> { "home-paging" });
    EXPECT_FALSE(scrolledTo(1400)) << "a page is loading";
    ASSERT_TRUE(runUntil([&] { return !screen->feed()->isLoadingData(); }));
    bool askedForNext = false;
    for (const auto& request : server->requests())
        askedForNext = askedForNext || request.query.find("pageToken=NEXT") != std::string::npos;
    EXPECT_TRUE(askedForNext);
}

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

TEST_F(HomeFeedScrollingTest, AScrollThatStartsAPageLeavesTheHeader)
{
    pagedScreen();
    CMSConfig::settings().isEnableWidgets = true;
    screen->setHeaderHeight(44);
    const double before = screen->previousScrollOffset();
    drag(1300);
    EXPECT_EQ(screen->segmentHeigth(), 44);
    EXPECT_EQ(screen->previousScrollOffset(), before);
}

TEST_F(HomeFeedScrollingTest, HeaderFoldsWithTheScrollWithinItsBounds)
{
    CMSConfig::settings().isEnableWidgets = true;
    shownScreen({});
    drag(10);
    EXPECT_DOUBLE_EQ(screen->segmentHeigth(), 34);
    EXPECT_DOUBLE_EQ(screen->headerView()->alpha(), 34.0 / 44);
    EXPECT_DOUBLE_EQ(scroll.contentOffset().y, 0) << "the height change absorbs the movement";
    drag(50);
    EXPECT_DOUBLE_EQ(screen->segmentHeigth(), 0);
    EXPECT_DOUBLE_EQ(screen->headerView()->alpha(), 0);
    drag(300);
    EXPECT_DOUBLE_EQ(screen->previousScrollOffset(), 300);
    drag(290);
    EXPECT_DOUBLE_EQ(screen->segmentHeigth(), 10) << "moving up";
    EXPECT_DOUBLE_EQ(scroll.contentOffset().y, 300) << "the height change absorbs the movement";
    drag(100);
    EXPECT_DOUBLE_EQ(screen->segmentHeigth(), 44);

    // Content shorter than the frame plus the header never moves it.
    scroll.setContentSize({ 375, 640 });
    const double last = screen->previousScrollOffset();
    drag(20);
    EXPECT_DOUBLE_EQ(screen->segmentHeigth(), 44);
    EXPECT_DOUBLE_EQ(screen->previousScrollOffset(), last);
}

TEST_F(HomeFeedScrollingTest, SnapsAtTheMidpointWhenTheScrollStops)
{
    shownScreen({});
    CMSConfig::settings().isEnableWidgets = false;
    drag(30);
    EXPECT_DOUBLE_EQ(screen->segmentHeigth(), 44) << "widgets off: dragging leaves the header";

    screen->setHeaderHeight(23);
    screen->scrollViewDidEndDragging(scroll, false);
    EXPECT_DOUBLE_EQ(screen->segmentHeigth(), 44);
    EXPECT_DOUBLE_EQ(screen->headerView()->alpha(), 1);

    screen->setHeaderHeight(22);
    screen->scrollViewDidEndDragging(scroll, true);
    EXPECT_DOUBLE_EQ(screen->segmentHeigth(), 22) << "decelerating: not yet";
    screen->scrollViewDidEndDecelerating(scroll);
    EXPECT_DOUBLE_EQ(screen->segmentHeigth(), 0);
    EXPECT_DOUBLE_EQ(screen->headerView()->alpha(), 0);
    EXPECT_DOUBLE_EQ(screen->collectionDataView()->frame().y(), HeaderView::height - 44) << "the feed moved up";
}

} // namespace
