/*
 * Builds the fixture data for the news tests and prepares the world they run in. Setup registers
 * the news screens and puts recorders into the fake shell, so a test can read afterwards which
 * screens were tracked and how often the interstitial gate was called. A test that loads from the
 * database passes a tree to useDatabase() before its screen starts loading. Articles exist in two
 * forms: JSON records for the database and ready NewsItem objects for screens that are fed
 * directly.
 */
#include "NewsTest.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/ShellOperations.h"
#include "Core/testing/FakeShell.h"
#include "Sports/News/NewsScreens.h"
#include "Views/LoadingOverlay.h"
#include "kit/base/AppPaths.h"
#include "kit/cloud/Database.h"
#include "kit/ui/NavigationBar.h"

PlaylistItem makeSection(const std::string& title, const std::string& key, const std::string& type,
    std::optional<std::string> note, long long priority)
{
    PlaylistItem item;
    item.title = title;
    item.key = key;
    item.type = type;
    item.note = std::move(note);
    item.priority = priority;
    return item;
}

kit::Json databaseArticle(const std::string& id, const std::string& title)
{
    return { { "priority", 1 }, { "news_id", id }, { "title", title }, { "news_description", "<p>About " + title + "</p>" },
        { "content_draw", "" }, { "content_html", "<p>Body of " + title + "</p>" }, { "video_url", "" },
        { "thumbnail", "" }, { "tags", "" }, { "news_url", "" }, { "is_hot_news", false } };
}

kit::Json databaseArticles(int count)
{
    kit::Json node = kit::Json::object();
    for (int index = 1; index <= count; ++index) {
        char id[16];
        // Two digits keep the keys in number order when sorted as text: "a02" comes before "a10".
        // That holds up to 99, since "a100" would sort before "a11".
        std::snprintf(id, sizeof id, "a%02d", index);
        node[id] = databaseArticle(id, "Article " + std::to_string(index));
    }
    return node;
}

NewsItem makeArticle(const std::string& title, std::optional<std::string> thumbnail)
{
    NewsItem item;
    // The title doubles as the id, so two articles with the same title also share their id.
    item.newsId = title;
    item.title = title;
    item.publishTime = "Today at 10:20";
    item.newsDescription = "<p>What happened in <b>" + title + "</b></p>";
    item.contentHtml = "<h2>" + title + "</h2><p>The home side pressed from the first whistle and scored twice before "
                                        "the break.</p><p>Read <a href=\"https://example.com\">the full report</a>.</p>";
    item.thumbnail = std::move(thumbnail);
    item.priority = 1;
    return item;
}

void NewsTest::SetUp()
{
    UITest::SetUp();
    registerNewsScreens();
    // The app runs with the navigation bars hidden; the news screens draw their own.
    kit::NavigationBarAppearance::global().hidden = true;
    auto& shell = FakeShell::installed();
    // Both recorders capture this fixture by pointer, so they are only valid while the test object
    // lives.
    shell.showInterstitialIfNeeded = [this] { ++interstitialGateCalls; };
    shell.trackScreenEvent = [this](const std::string& screen, const std::string& action) {
        trackedScreens.emplace_back(screen, action);
    };
}

void NewsTest::TearDown()
{
    // The overlay is a shared object that outlives the test; left up, it would still be showing
    // when the next one starts.
    LoadingOverlay::shared().hideOverlayView();
    UITest::TearDown();
}

void NewsTest::useDatabase(const kit::Json& tree)
{
    kit::DatabaseOptions options;
    options.sampleData = home / "sample.json";
    options.writableCopy = writableCopy();
    ASSERT_TRUE(kit::writeFileAtomically(options.sampleData, tree.dump()));
    kit::Database::configure(options);
}

bool NewsTest::overlayShown()
{
    auto cover = LoadingOverlay::shared().viewBg;
    // The cover can exist without being on screen, so it must also have a superview.
    return cover && cover->superview();
}
