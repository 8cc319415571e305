// The football news lists: where the articles come from, the tab lookup,
// the empty state, pull-to-refresh and opening an article.
#include "NewsTest.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Sports/News/NewsDetailViewController.h"
#include "Sports/News/NewsViewController.h"
#include "Sports/News/SportNewsViewController.h"
#include "Views/NoDataView.h"
#include "kit/testing/net/LoopbackServer.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Storyboard.h"

#include <gtest/gtest.h>

namespace {

using kit::Json;

// Passing no item stands for a screen opened as a tab, which then looks up its own entry in the
// tab settings. The item has to be set before the screen is shown, since loading starts from its
// key.
std::shared_ptr<SportNewsViewController> makeSportNews(std::optional<PlaylistItem> item)
{
    auto screen = kit::Storyboard("Main").instantiate<SportNewsViewController>("NewsViewController");
    if (screen)
        screen->sectionItem = std::move(item);
    return screen;
}

// Builds a service reply with articles titled "Web 1" up to "Web n", nested under data and items.
// A count of 0 gives an empty list, not a missing one.
std::string webReply(int count)
{
    Json items = Json::array();
    for (int index = 1; index <= count; ++index)
        items.push_back({ { "id", std::to_string(index) }, { "title", "Web " + std::to_string(index) },
            { "html_content", "<p>x</p>" }, { "publish_time", "2024-03-05T10:20:30+0000" } });
    return Json { { "data", { { "items", items } } } }.dump();
}

class NewsListTest : public NewsTest {
protected:
    // Returns the navigation controller so that a test can look at the screens pushed later; tests
    // that need only the list ignore it.
    std::shared_ptr<kit::NavigationController> showInNavigation(std::shared_ptr<kit::ViewController> screen)
    {
        auto navigation = kit::NavigationController::withRoot(screen);
        show(navigation);
        return navigation;
    }
};

TEST(SportNewsSourceRule, KeysHoldingHttpAnywhereGoToTheFootballService)
{
    // The rule is a plain search for lower-case "http" at any position, not a check for a valid
    // address, so a database path can match and an upper-case address does not.
    const std::pair<const char*, bool> cases[] = {
        { "https://football.example/news?page=1", true },
        { "sections/httpnews", true }, // a database path that merely contains the text
        { "news/football", false },
        { "HTTP://upper.example", false }, // the test is case-sensitive
        { "", false },
    };
    for (auto [key, web] : cases)
        EXPECT_EQ(SportNewsViewController::isWebSource(key), web) << key;
}

TEST_F(NewsListTest, WebKeyLoadsFromTheFootballServiceAndDatabaseKeyTheLast20)
{
    kit::testing::LoopbackServer server;
    // The web list has 3 articles and the database 25, so the number loaded already tells which
    // source answered.
    server.reply("/news", kit::testing::ScriptedReply::text(webReply(3)));
    useDatabase({ { "news", databaseArticles(25) } });

    auto web = makeSportNews(makeSection("Football", server.url("/news"), "news"));
    ASSERT_TRUE(web);
    showInNavigation(web);
    EXPECT_TRUE(overlayShown()) << "the overlay covers the wait";
    ASSERT_TRUE(runUntilDone([&] { return web->newsItems.size() == 3; }));
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(web->newsItems[0].title, "Web 1");
    // Each article takes a section of its own, so counting sections counts articles.
    EXPECT_EQ(web->tblNewsView()->numberOfSections(), 3);
    EXPECT_FALSE(overlayShown());

    auto database = makeSportNews(makeSection("Football", "news", "news"));
    showInNavigation(database);
    ASSERT_TRUE(runUntilDone([&] { return !database->newsItems.empty(); }));
    // Of 25 articles the last 20 are read, which are 25 down to 6 in the order shown.
    ASSERT_EQ(database->newsItems.size(), 20u);
    EXPECT_EQ(database->newsItems.front().title, "Article 25") << "newest key first";
    EXPECT_EQ(database->newsItems.back().title, "Article 6");
    EXPECT_EQ(server.requests().size(), 1u) << "the database key never asks the service";
    EXPECT_EQ(database->tblNewsView()->numberOfSections(), 20);
}

TEST_F(NewsListTest, EmptyAnswerHidesTheOverlayAndShowsTheEmptyState)
{
    // The database has content, but none under the key "news", so the read succeeds and brings
    // back nothing.
    useDatabase({ { "other", databaseArticles(2) } });
    auto screen = makeSportNews(makeSection("Football", "news", "news"));
    showInNavigation(screen);
    // The empty-state view does not exist until an empty answer arrives, so its appearance also
    // marks the end of the load.
    ASSERT_TRUE(runUntilDone([&] { return screen->noDataView() != nullptr; }));
    EXPECT_FALSE(overlayShown());
    EXPECT_FALSE(screen->noDataView()->isHidden());
    EXPECT_EQ(screen->tblNewsView()->numberOfSections(), 0);

    // Articles arriving later replace the empty state.
    screen->didLoadNews({ makeArticle("Late") });
    EXPECT_TRUE(screen->noDataView()->isHidden());
    EXPECT_EQ(screen->tblNewsView()->numberOfSections(), 1);
    // An empty reload keeps the rows shown and shows no empty state over them.
    screen->didLoadNews({});
    EXPECT_TRUE(screen->noDataView()->isHidden());
    EXPECT_EQ(screen->tblNewsView()->numberOfSections(), 1);
}

TEST_F(NewsListTest, TabItemGivesTitleAndKeyAndHidesBack)
{
    useDatabase({ { "tabnews", databaseArticles(2) } });
    // The lookup goes by the type "NewsViewController", not by position: the video entry comes
    // first and must be passed over.
    CMSConfig::settings().tabbarControllerSections = std::vector<PlaylistItem> {
        makeSection("Videos", "videos", "VideoViewController"), makeSection("Football News", "tabnews", "NewsViewController") };

    auto tab = makeSportNews(std::nullopt);
    showInNavigation(tab);
    ASSERT_TRUE(tab->sectionItem);
    EXPECT_EQ(tab->sectionItem->key, "tabnews");
    // An item found through the tab lookup hides the back button, as a tab has no screen to go
    // back to.
    EXPECT_FALSE(tab->isShowBack);
    EXPECT_EQ(tab->headerView()->lblTitle()->text(), "Football News");
    EXPECT_TRUE(tab->headerView()->btnLeft()->isHidden());
    ASSERT_TRUE(runUntilDone([&] { return tab->newsItems.size() == 2; }));
    // This list reports "news" and "open" in lower case, while the simpler list at the end of the
    // test reports "News" and "Open". The tracked names are compared exactly, so the two must not
    // be merged.
    EXPECT_EQ(trackedScreens.back(), (std::pair<std::string, std::string> { "news", "open" }));
    EXPECT_EQ(interstitialGateCalls, 1);

    // The key is the same as that of the tab, but here the item is handed in from outside, and
    // that alone brings the back button back.
    auto opened = makeSportNews(makeSection("From the menu", "tabnews", "news"));
    showInNavigation(opened);
    EXPECT_TRUE(opened->isShowBack);
    EXPECT_FALSE(opened->headerView()->btnLeft()->isHidden());

    // The simpler list gets no item either and finds the same tab entry by itself.
    auto simple = std::make_shared<NewsViewController>();
    showInNavigation(simple);
    ASSERT_TRUE(simple->sectionItem);
    EXPECT_EQ(simple->headerView()->lblTopTitle()->text(), "Football News");
    ASSERT_TRUE(runUntilDone([&] { return simple->newsItems.size() == 2; }));
    EXPECT_EQ(trackedScreens.back(), (std::pair<std::string, std::string> { "News", "Open" }));
}

TEST_F(NewsListTest, PullToRefreshMessagesAndReloadOneSecondAfterRelease)
{
    useDatabase({ { "news", databaseArticles(3) } });
    auto screen = makeSportNews(makeSection("Football", "news", "news"));
    showInNavigation(screen);
    ASSERT_TRUE(runUntilDone([&] { return screen->newsItems.size() == 3; }));
    auto pull = screen->pullRefreshView();
    auto message = pull->messageLabel();

    // The state is "pulling" in both calls; the message depends on the distance. A pull of 30 is
    // short of the threshold and one of 80 is past it.
    screen->pullRefreshViewDidChangeState(*pull, PullRefreshState::pulling, -30, pull->threshold());
    EXPECT_EQ(message->text(), "Pull to refresh latest news");
    screen->pullRefreshViewDidChangeState(*pull, PullRefreshState::pulling, -80, pull->threshold());
    EXPECT_EQ(message->text(), "Release to refresh");

    // Emptied by hand so that three articles afterwards can only come from a new load.
    screen->newsItems.clear();
    auto table = screen->tblNewsView();
    // The offset is set first, because the release is judged by how far the table is pulled at
    // that moment.
    table->setContentOffset({ 0, -80 });
    pull->scrollViewDidEndDragging(*table);
    EXPECT_EQ(pull->state(), PullRefreshState::loading);
    EXPECT_EQ(message->text(), "Updating...");
    // The overlay would appear with a load, so its absence at 0.9 seconds shows that none has
    // begun; the next 0.1 completes the second.
    runFor(0.9);
    EXPECT_FALSE(overlayShown()) << "nothing reloads before the second is over";
    runFor(0.1);
    ASSERT_TRUE(runUntilDone([&] { return screen->newsItems.size() == 3; }));
    EXPECT_EQ(pull->state(), PullRefreshState::idle);
    EXPECT_EQ(message->text(), "");
}

TEST_F(NewsListTest, TappingTheThirdCardOpensItWithTheWholeListAsRelated)
{
    useDatabase({ { "news", databaseArticles(10) } });
    auto screen = makeSportNews(makeSection("Football", "news", "news"));
    auto navigation = showInNavigation(screen);
    ASSERT_TRUE(runUntilDone([&] { return screen->newsItems.size() == 10; }));
    EXPECT_EQ(screen->heightForRow(*screen->tblNewsView(), { 0, 0 }), 285);

    // The third card is section 2, row 0, because the articles are spread over sections and not
    // rows.
    ASSERT_TRUE(kit::testing::pickRow(*screen->tblNewsView(), { 2, 0 }));
    runFor(1);
    auto detail = std::dynamic_pointer_cast<NewsDetailViewController>(navigation->viewControllers().back());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->newsItem, screen->newsItems[2]);
    // The related list handed over still includes the opened article; the detail screen leaves it
    // out of its rows by itself.
    EXPECT_EQ(detail->relatedNewsItems, screen->newsItems);

    // The simpler list hands over the article alone.
    auto simple = std::make_shared<NewsViewController>();
    simple->sectionItem = makeSection("Football", "news", "news");
    auto simpleNavigation = showInNavigation(simple);
    ASSERT_TRUE(runUntilDone([&] { return simple->newsItems.size() == 10; }));
    ASSERT_TRUE(kit::testing::pickRow(*simple->tblNewsView(), { 1, 0 }));
    runFor(0.5);
    auto alone = std::dynamic_pointer_cast<NewsDetailViewController>(simpleNavigation->viewControllers().back());
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->newsItem, simple->newsItems[1]);
    // With nothing handed over, the detail screen is left to read related articles from the
    // database, which starts a second after it opens. The half second run above ends before that,
    // so the list is still empty here.
    EXPECT_TRUE(alone->relatedNewsItems.empty());
}

} // namespace
