// The article screen: sections from the settings, related articles, the
// rating record, going back through a chain of articles, scrolling and share.
#include "NewsTest.h"

#include "Core/CMSConfig.h"
#include "Core/FirebaseDBModel.h"
#include "Sports/News/NewsDetailViewController.h"
#include "Sports/News/NewsViewController.h"
#include "Views/StarRatingView.h"
#include "kit/base/AppPaths.h"
#include "kit/draw/Drawing.h"
#include "kit/draw/Renderer.h"
#include "kit/draw/TextLayout.h"
#include "Sports/News/NewsContentViewCell.h"
#include "kit/ui/ActivityViewController.h"
#include "kit/ui/NavigationController.h"
#include "kit/cloud/Database.h"
#include "kit/testing/net/LoopbackServer.h"
#include "kit/ui/Nib.h"

#include <gtest/gtest.h>

namespace {

using kit::Json;

// The article and its related list are handed over before the screen is shown. An empty related
// list makes the screen read the database after a second, while a filled one is kept, so tests
// pass a list when that read would get in the way. A controller that fails to load is returned as
// null.
std::shared_ptr<NewsDetailViewController> makeDetail(const NewsItem& item, std::vector<NewsItem> related = {})
{
    auto detail = kit::Nib::instantiateController<NewsDetailViewController>(NewsDetailViewController::nibName);
    if (detail) {
        detail->newsItem = item;
        detail->relatedNewsItems = std::move(related);
    }
    return detail;
}

class NewsDetailTest : public NewsTest {
protected:
    void SetUp() override
    {
        NewsTest::SetUp();
        // The order here fixes the section numbers used throughout the tests: 0 title, 1 date, 2
        // content, 3 rating, 4 related articles. The type "ralated" must keep this spelling to be
        // recognised, and the text "8" is the number of articles to read.
        CMSConfig::settings().newsDetailSections = std::vector<PlaylistItem> { makeSection("", "", "title", std::nullopt, 1),
            makeSection("", "", "date", std::nullopt, 2), makeSection("", "", "content", std::nullopt, 3),
            makeSection("", "", "rating", std::nullopt, 4), makeSection("More news", "news", "ralated", "8", 5) };
    }
    // Each call of open replaces this stack, so a test that opens twice checks the later one.
    std::shared_ptr<kit::NavigationController> navigation;
    // The root below the article gives the back button somewhere to return to. The push is not
    // animated, so a tenth of a second is enough to settle; that tenth also counts towards the
    // one-second wait before related articles load.
    void open(std::shared_ptr<kit::ViewController> root, std::shared_ptr<NewsDetailViewController> detail)
    {
        navigation = kit::NavigationController::withRoot(root);
        show(navigation);
        navigation->push(detail, false);
        runFor(0.1);
    }
    // An article without a title shows up as "-", so it still takes its place in a compared list.
    static std::vector<std::string> titles(const std::vector<NewsItem>& items)
    {
        std::vector<std::string> out;
        for (const auto& item : items)
            out.push_back(item.title.value_or("-"));
        return out;
    }
};

TEST_F(NewsDetailTest, SectionsFollowTheSettingsAndRelatedArticlesLeaveOutTheShownOne)
{
    useDatabase({ { "news", databaseArticles(10) } });
    NewsItem shown = makeArticle("Article 9"); // among the last 8 of the database
    auto detail = makeDetail(shown);
    open(std::make_shared<kit::ViewController>(), detail);

    auto table = detail->tblNewsDetail();
    ASSERT_EQ(table->numberOfSections(), 5);
    EXPECT_EQ(table->numberOfRows(3), 0) << "rating: a header only";
    EXPECT_EQ(detail->viewForHeader(*table, 3), detail->ratingView());
    EXPECT_EQ(detail->heightForHeader(*table, 3), 45);
    // The related section is there from the start but stays without rows until its articles
    // arrive.
    EXPECT_EQ(table->numberOfRows(4), 0);
    EXPECT_EQ(detail->lblTopTitle()->text(), "Article 9");

    // With the 0.1 seconds already run by open, this reaches about 0.9 seconds, just short of the
    // load; the 0.2 seconds after it pass the one-second mark.
    runFor(0.8);
    EXPECT_TRUE(detail->relatedNewsItems.empty()) << "the related load waits one second";
    runFor(0.2);
    ASSERT_TRUE(runUntilDone([&] { return !detail->relatedNewsItems.empty(); }));
    // The last eight of ten articles are 10 down to 3, newest first. Taking out the shown Article
    // 9 leaves seven, so the shown one is dropped after the read and no further article is fetched
    // to fill the gap.
    EXPECT_EQ(titles(detail->relatedNewsItems),
        (std::vector<std::string> { "Article 10", "Article 8", "Article 7", "Article 6", "Article 5", "Article 4", "Article 3" }));
    EXPECT_EQ(table->numberOfRows(4), 7);
    EXPECT_EQ(detail->heightForRow(*table, { 4, 0 }), 70);
    EXPECT_EQ(trackedScreens.back(), (std::pair<std::string, std::string> { "NewsDetail", "Article 9" }));
}

// Leaving the article cancels its related-articles read: the reply, stalled
// mid-body, reaches nobody once released, though the screen still lives.
TEST_F(NewsDetailTest, LeavingCancelsTheRelatedReadStalledMidReply)
{
    kit::testing::LoopbackServer server;
    kit::testing::ScriptedReply stalled = kit::testing::ScriptedReply::text(databaseArticles(10).dump());
    stalled.stallAfter = 10;
    server.reply("/news.json", stalled);
    kit::DatabaseOptions options;
    options.databaseUrl = server.url("");
    kit::Database::configure(options);

    auto detail = makeDetail(makeArticle("Article 9"));
    open(std::make_shared<kit::ViewController>(), detail);
    // Together with the time run by open this passes the one-second delay, so the read is really
    // sent.
    runFor(1);
    // The request must have reached the server before the screen is left; otherwise the test would
    // cover a load that never started, not one cancelled midway.
    ASSERT_TRUE(runUntilDone([&] { return server.requestCount("/news.json") == 1; }));
    detail->btnBack_Clicked();
    runFor(1);
    // The screen is off the stack, but the local pointer still keeps it alive, so a reply that got
    // through would be visible in its related list.
    ASSERT_NE(navigation->topViewController(), detail);

    server.releaseStalls();
    // Two reads one after the other, the second asked for once the first is
    // back: the rest of the released reply comes back before them.
    for (int trip = 0; trip < 2; ++trip) {
        bool marker = false;
        auto after = FirebaseDBModel::loadNewsList("news", 10, [&](std::vector<NewsItem>) { marker = true; });
        ASSERT_TRUE(runUntilDone([&] { return marker; }));
    }
    EXPECT_TRUE(detail->relatedNewsItems.empty());
}

TEST_F(NewsDetailTest, GivenRelatedListIsKeptAndTheDatabaseNeverAsked)
{
    useDatabase({ { "news", databaseArticles(10) } });
    std::vector<NewsItem> list { makeArticle("A"), makeArticle("B"), makeArticle("C") };
    auto detail = makeDetail(list[0], list);
    open(std::make_shared<kit::ViewController>(), detail);
    // Two seconds are well past the one-second delay, so a database read would have started by
    // now, and its ten articles would have changed the list.
    runFor(2);
    // The stored list still contains A, the article on screen. Leaving it out happens for the
    // rows, as the next test shows, not in this list.
    EXPECT_EQ(titles(detail->relatedNewsItems), (std::vector<std::string> { "A", "B", "C" }));
}

TEST_F(NewsDetailTest, TheRelatedRowsOfAGivenListLeaveOutTheShownArticle)
{
    kit::installDrawing();
    useDatabase({ { "news", databaseArticles(10) } });
    std::vector<NewsItem> list { makeArticle("A"), makeArticle("B"), makeArticle("C") };
    // The screen in this variable shows B, the second article, so the one left out sits in the
    // middle of the list and the row numbers after it shift.
    auto a = makeDetail(list[1], list);
    open(std::make_shared<kit::ViewController>(), a);
    runFor(2);
    // What the related rows show, as the reader sees them.
    auto shownTitles = [](NewsDetailViewController& screen) {
        std::vector<std::string> shown;
        auto table = screen.tblNewsDetail();
        for (int row = 0; row < table->numberOfRows(4); ++row) {
            // The row is scrolled in and laid out before its cell is asked for, because the labels
            // of that cell are read straight away.
            table->scrollToRow({ 4, row }, kit::TableViewScrollPosition::None, false);
            table->layoutIfNeeded();
            auto cell = table->cellForRow({ 4, row });
            // Cells hold other labels as well, so only visible ones whose text is exactly one of
            // the three titles are collected.
            for (auto& label : kit::testing::findAll<kit::Label>(*cell))
                if (!label->isHidden() && (label->text() == "A" || label->text() == "B" || label->text() == "C"))
                    shown.push_back(label->text());
        }
        return shown;
    };
    EXPECT_EQ(shownTitles(*a), (std::vector<std::string> { "A", "C" })) << "B is the article shown";
    // Row 1 counts among the rows shown, A and C, so it must open C. Used directly as an index
    // into the full list, the same number would give B.
    ASSERT_TRUE(kit::testing::pickRow(*a->tblNewsDetail(), { 4, 1 }));
    runFor(1);
    auto c = std::dynamic_pointer_cast<NewsDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(c && c != a);
    EXPECT_EQ(c->newsItem->title, "C");
    // The full list is passed on, not the shortened rows, so B comes back here and C drops out.
    EXPECT_EQ(shownTitles(*c), (std::vector<std::string> { "A", "B" }));
}

TEST_F(NewsDetailTest, ChoosingStarsWritesAFeelingNewsActivity)
{
    useDatabase(Json::object());
    // This path becomes the top-level key under which the record is looked for below.
    CMSConfig::settings().firebasePaths.userActivities = "activities";
    auto detail = makeDetail(makeArticle("Derby day"), { makeArticle("Derby day") });
    open(std::make_shared<kit::ViewController>(), detail);

    auto stars = detail->ratingControl();
    ASSERT_TRUE(stars) << "the rating bar is made with the table";
    // The value is set before the event is sent by hand, so the handler finds 3 stars when it
    // runs.
    stars->setValue(3);
    stars->sendActions(kit::ControlEvent::ValueChanged);
    runFor(0);

    Json stored;
    // The write lands in a file some time later, so the file is read again until the record is
    // there. A missing file or one that does not parse yet becomes an empty value and simply
    // counts as not ready.
    ASSERT_TRUE(runUntilDone([&] {
        auto text = kit::readFile(writableCopy());
        stored = text ? kit::parseJson(*text).value_or(Json()) : Json();
        return stored.contains("activities");
    }));
    ASSERT_EQ(stored["activities"].size(), 1u);
    // The key of the record is not known beforehand, so the single entry is taken whatever its
    // name.
    const Json& record = stored["activities"].begin().value();
    EXPECT_EQ(record["type"], "Feeling News");
    // The note joins the number of stars and the title of the article.
    EXPECT_EQ(record["note"], "3 - Derby day");
}

TEST_F(NewsDetailTest, BackFromCReturnsToBAndANewsListInTheStackIsTheWayHome)
{
    std::vector<NewsItem> list { makeArticle("A"), makeArticle("B"), makeArticle("C") };
    auto a = makeDetail(list[0], list);
    open(std::make_shared<kit::ViewController>(), a);

    // Calls the selection handler directly with a row of the related section, so no cell has to be
    // on screen and no drawing is needed.
    auto related = [](const std::shared_ptr<NewsDetailViewController>& screen, int row) {
        auto table = screen->tblNewsDetail();
        screen->didSelectRow(*table, { 4, row });
    };
    related(a, 0); // A's related rows: B, C
    runFor(1);
    auto b = std::dynamic_pointer_cast<NewsDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(b && b != a);
    EXPECT_EQ(b->newsItem->title, "B");
    related(b, 1); // B's: A, C
    runFor(1);
    auto c = std::dynamic_pointer_cast<NewsDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(c && c != b);
    EXPECT_EQ(c->newsItem->title, "C");

    // Back goes one article at a time when there is no news list in the stack: C to B here, then B
    // to A by the swipe.
    c->btnBack_Clicked();
    runFor(1);
    EXPECT_EQ(navigation->topViewController(), b);

    // A right swipe on B goes back the same way.
    kit::testing::drag(*b->view(), { 60, b->minY + 20 }, { 280, b->minY + 22 });
    runFor(1);
    EXPECT_EQ(navigation->topViewController(), a);

    // With the simple news list in the stack, back from any article returns to it.
    auto list2 = std::make_shared<NewsViewController>();
    auto first = makeDetail(list[0], list);
    open(list2, first);
    related(first, 0);
    runFor(1);
    // The stack now holds the list, the first article and the second. Going back must therefore
    // skip the first article, which a plain step back would have stopped at.
    ASSERT_EQ(navigation->viewControllers().size(), 3u);
    std::dynamic_pointer_cast<NewsDetailViewController>(navigation->topViewController())->btnBack_Clicked();
    runFor(1);
    EXPECT_EQ(navigation->topViewController(), list2);
}

TEST_F(NewsDetailTest, ScrollingSlidesTheTopBarAndShareOffersTheStoreLink)
{
    kit::installDrawing(); // rows measure their text
    CMSConfig::settings().themeStyle.textColor = kit::Color::white(); // the body shows only with a theme text colour
    NewsItem long_ = makeArticle("Long read");
    // Forty extra paragraphs make the page long enough to scroll.
    for (int paragraph = 0; paragraph < 40; ++paragraph)
        *long_.contentHtml += "<p>Another paragraph of the match report that goes on for a while.</p>";
    auto detail = makeDetail(long_, { long_ });
    open(std::make_shared<kit::ViewController>(), detail);
    auto table = detail->tblNewsDetail();
    const double minY = detail->minY;
    window->layoutIfNeeded();
    // The offsets below go up to 200, so the content must exceed the visible height by more than
    // that for the position to be a real one.
    ASSERT_GT(table->contentSize().height, table->frame().height() + 200);

    table->setContentOffset({ 0, 10 });
    // The bar moves up by as much as the content scrolls and fades in proportion: at offset 10 its
    // top is minY - 10 and its opacity is (minY - 10) / minY.
    EXPECT_DOUBLE_EQ(detail->navigationView->frame().y(), minY - 10);
    EXPECT_NEAR(detail->navigationView->alpha(), (minY - 10) / minY, 1e-9);
    table->setContentOffset({ 0, 200 });
    // The slide ends at -44 however far the content goes on, and returning to offset 0 restores
    // both position and opacity.
    EXPECT_DOUBLE_EQ(detail->navigationView->frame().y(), -44);
    table->setContentOffset({ 0, 0 });
    EXPECT_DOUBLE_EQ(detail->navigationView->frame().y(), minY);
    EXPECT_DOUBLE_EQ(detail->navigationView->alpha(), 1);

    CMSConfig::settings().itunesURL = "https://apps.example/kickmora";
    detail->showShareSheet();
    runFor(1);
    // The sheet may be presented by the article screen or by the navigation controller around it,
    // so both are asked.
    auto sheet = std::dynamic_pointer_cast<kit::ActivityViewController>(detail->presentedViewController()
            ? detail->presentedViewController()
            : navigation->presentedViewController());
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->items().size(), 1u);
    EXPECT_EQ(sheet->items()[0].text, "https://apps.example/kickmora");
    EXPECT_EQ(sheet->subject, "Long read");
}

// A long body is read and laid out once, off the main queue; its row then
// draws from that layout, on the first draw and every one after.
TEST_F(NewsDetailTest, ALongBodyIsLaidOutOnceOffTheMainQueueAndDrawnFromThatLayout)
{
    kit::installDrawing();
    CMSConfig::settings().themeStyle.textColor = kit::Color::fromRGB(0x202020);
    NewsItem article = makeArticle("Long read");
    article.contentHtml = "";
    // Four times the long-body limit puts the article clearly on the path that lays out in the
    // background. Whole paragraphs are added, so the HTML stays well formed.
    while (article.contentHtml->size() < 4 * NewsDetailViewController::longBodyBytes)
        *article.contentHtml += "<p>Another paragraph of the <a href=\"https://example.org\">match</a> report.</p>";
    auto detail = makeDetail(article, { article });
    open(std::make_shared<kit::ViewController>(), detail);
    auto table = detail->tblNewsDetail();
    std::shared_ptr<NewsContentViewCell> body;
    // The text arrives from another queue, so the table is laid out again on each pass until a
    // content cell with a non-empty label turns up.
    ASSERT_TRUE(runUntilDone([&] {
        table->layoutIfNeeded();
        for (const auto& cell : table->visibleCells())
            if (auto content = std::dynamic_pointer_cast<NewsContentViewCell>(cell);
                content && content->reuseIdentifier() == "content" && !content->lblContent.lock()->text().empty())
                body = content;
        return body != nullptr;
    }));
    EXPECT_GT(body->frame().height(), table->frame().height());
    EXPECT_TRUE(body->lblContent.lock()->text().starts_with("Another paragraph of the match report."));

    // The count is taken once the body is in place and before the first draw, so a layout built by
    // either of the two draws would raise it.
    const auto before = kit::TextLayout::layoutsBuilt();
    auto first = kit::Renderer::renderView(*body, 1.0);
    kit::Renderer::renderView(*body, 1.0);
    EXPECT_EQ(kit::TextLayout::layoutsBuilt(), before);
    // Counts pixels in the top 200 rows whose lowest byte is below 0x80. The theme colour has 0x20
    // in each channel, so text strokes count, and asking for more than 100 keeps a few stray
    // pixels from passing as text.
    int ink = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < first->pixelWidth(); ++x)
            ink += (first->pixel(x, y) & 0xff) < 0x80;
    EXPECT_GT(ink, 100);
}

TEST_F(NewsDetailTest, WithoutAnArticleOrSectionsTheScreenStaysEmpty)
{
    // No article is set on this screen, and without one the table is not even created.
    auto blank = kit::Nib::instantiateController<NewsDetailViewController>(NewsDetailViewController::nibName);
    open(std::make_shared<kit::ViewController>(), blank);
    EXPECT_FALSE(blank->tblNewsDetail());

    // With an article but no sections in the settings the table does exist, but it has no
    // sections. The two seconds below go past the delay of the related load.
    CMSConfig::settings().newsDetailSections.reset();
    auto detail = makeDetail(makeArticle("Quiet"));
    open(std::make_shared<kit::ViewController>(), detail);
    runFor(2);
    EXPECT_EQ(detail->tblNewsDetail()->numberOfSections(), 0);
    EXPECT_TRUE(detail->relatedNewsItems.empty());
}

} // namespace
