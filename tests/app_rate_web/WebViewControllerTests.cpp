/*
 * Drives the web page screen inside a navigation stack, with its pages served by a loopback server
 * that the fixture owns. A test sets the screen's inputs or the tab list in the settings, opens
 * the screen through the fixture, and then reads its title, back button, web view and overlay
 * along with the network indicator and the logs. The settings, the logs and the server's request
 * list outlive a single screen, so a test that opens several clears them or counts from an earlier
 * size.
 */
#include "PagesTest.h"

#include "App/WebViewController.h"
#include "Core/CMSConfig.h"
#include "Views/LoadingOverlay.h"
#include "kit/testing/net/LoopbackServer.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Storyboard.h"

#include <gtest/gtest.h>

namespace {
class WebPageTest : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        // Each page carries its own path as its title, so the web view's title tells which page
        // was loaded: "/tab1" answers with the title "/tab1".
        for (const char* path : { "/url", "/item", "/tab1", "/tab2" })
            server.reply(path, kit::testing::ScriptedReply::text(std::string("<title>") + path + "</title>page"));
    }
    std::shared_ptr<WebViewController> open(std::function<void(WebViewController&)> configure = nullptr)
    {
        // The inputs are set before the push, because the screen picks its address and title when
        // it comes up; a null configure leaves it as the nib made it.
        auto page = WebViewController::instantiateFromNib();
        if (configure)
            configure(*page);
        // An empty controller lies at the root, so the page has something to go back to and a pop
        // leaves one controller.
        navigation = kit::NavigationController::withRoot(std::make_shared<kit::ViewController>());
        show(navigation);
        navigation->push(page, false);
        runFor(0);
        return page;
    }
    bool waitForLoad(WebViewController& page)
    {
        // Done means no longer loading, whether the load succeeded or failed; the test with the
        // stopped server relies on that.
        return runUntilDone([&] { return !page.webview()->isLoading(); });
    }
    static PlaylistItem item(const std::string& title, const std::string& key, const std::string& type = "web")
    {
        return makeItem(title, key, type);
    }
    bool overlayShowsOn(WebViewController& page)
    {
        // The overlay is one shared object, so a cover that exists may belong to another screen.
        // Only a cover whose superview is this page's view counts.
        auto cover = LoadingOverlay::shared().viewBg;
        return cover && cover->superview() == page.view();
    }
    bool indicatorOn() { return kit::Application::shared().isNetworkActivityIndicatorVisible; }

    kit::testing::LoopbackServer server;
    std::shared_ptr<kit::NavigationController> navigation;
};
}

TEST_F(WebPageTest, ChoosesWebUrlThenItemThenFirstWebTab)
{
    struct Case {
        const char* name;
        std::function<void(WebViewController&)> configure;
        // Without a value the settings hold no tab list at all, which is a different case from a
        // list with no web tab in it.
        std::optional<PlaylistItems> tabs;
        std::string path; // empty: nothing loads
        std::string title;
        bool backHidden;
    };
    const Case cases[] = {
        { "webURL wins", [&](WebViewController& page) {
             // All the inputs are given at once, so the result shows the precedence: the page
             // comes from webURL and the title from headerTitle, and the item gives neither.
             page.webURL = server.url("/url");
             page.headerTitle = "Given";
             page.sectionItem = item("Item", server.url("/item"));
         }, std::nullopt, "/url", "Given", false },
        { "menu item", [&](WebViewController& page) { page.sectionItem = item("Item", server.url("/item")); },
            std::nullopt, "/item", "Item", false },
        { "web tab", nullptr,
            PlaylistItems { item("Home", "home", "TabA"), item("Web 1", server.url("/tab1")), item("Web 2", server.url("/tab2")) },
            "/tab1", "Web 1", true },
        { "no web tab", nullptr, PlaylistItems { item("Home", "home", "TabA") }, "", "", false },
        { "no tab list", nullptr, std::nullopt, "", "", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMSConfig::settings().tabbarControllerSections = c.tabs;
        analytics->clear();
        // Requests add up over the cases, so each case counts from here: with one request made
        // before it, exactly two are expected after its load.
        size_t before = server.requests().size();
        auto page = open(c.configure);
        EXPECT_EQ(page->lblTitlte()->text(), c.title);
        EXPECT_EQ(page->btnBack()->isHidden(), c.backHidden);
        if (c.path.empty()) {
            EXPECT_FALSE(page->webview()->isLoading());
            // With nothing to show, the screen must not invent a section, and it logs no action.
            EXPECT_FALSE(page->sectionItem.has_value());
            EXPECT_TRUE(actions().empty());
            continue;
        }
        ASSERT_TRUE(waitForLoad(*page));
        auto requests = server.requests();
        ASSERT_EQ(requests.size(), before + 1);
        EXPECT_EQ(requests.back().path, c.path);
        EXPECT_EQ(page->webview()->title(), c.path);
        if (c.backHidden) {
            EXPECT_EQ(page->sectionItem->title, "Web 1"); // the tab keeps the section it found
        }
    }
}

TEST_F(WebPageTest, LoadRunsGateFirstLogsTitleAndTracksWithIndicatorWhileLoading)
{
    auto page = open([&](WebViewController& page) { page.sectionItem = item("Club News", server.url("/item")); });
    // Comparing the whole list fixes the order too: the gate comes before the tracking entry, and
    // nothing else is logged.
    EXPECT_EQ(shellLog, (std::vector<std::string> { "interstitial-gate", "track:WebviewVC/Club News" }));
    EXPECT_EQ(actions(), std::vector<std::string> { "Club News" });
    ASSERT_TRUE(waitForLoad(*page));
    EXPECT_FALSE(indicatorOn());
    auto request = server.requests().back();
    EXPECT_EQ(request.method, "GET");
}

TEST_F(WebPageTest, OverlayGoesAfterTwoSecondsEvenWhileLoading)
{
    auto slow = kit::testing::ScriptedReply::text("late");
    // A held reply keeps the load open, so the overlay can only go because its time is up and not
    // because the page arrived.
    slow.held = true;
    server.reply("/slow", slow);
    auto page = open([&](WebViewController& page) { page.sectionItem = item("Slow", server.url("/slow")); });
    EXPECT_TRUE(overlayShowsOn(*page));
    // The two waits fall on either side of the limit: covered at 1.9 seconds, uncovered at 2.0.
    runFor(1.9);
    EXPECT_TRUE(overlayShowsOn(*page));
    runFor(0.1);
    EXPECT_FALSE(overlayShowsOn(*page));
    EXPECT_TRUE(page->webview()->isLoading());
    EXPECT_TRUE(indicatorOn());
}

TEST_F(WebPageTest, OnlyWebAddressesAreLoaded)
{
    // The first three have a scheme that is not a web one, and the last two have no scheme at all.
    for (const char* address : { "file:///etc/passwd", "javascript:alert(1)", "data:text/html,hi", "not a url", "" }) {
        SCOPED_TRACE(address);
        analytics->clear();
        shellLog.clear();
        auto page = open([&](WebViewController& page) { page.sectionItem = item("Odd", address); });
        EXPECT_EQ(page->lblTitlte()->text(), "Odd");
        EXPECT_FALSE(page->webview()->isLoading());
        EXPECT_FALSE(page->webview()->url().has_value());
        EXPECT_FALSE(indicatorOn());
        EXPECT_TRUE(actions().empty());
        // The gate runs even for an address that is refused, but the tracking entry and the action
        // are left out. The title above is still set.
        EXPECT_EQ(shellLog, std::vector<std::string> { "interstitial-gate" });
        // The blank page is still covered for two seconds.
        EXPECT_TRUE(overlayShowsOn(*page));
        runFor(2);
        EXPECT_FALSE(overlayShowsOn(*page));
    }
}

TEST_F(WebPageTest, IndicatorGoesOffWhenTheLoadEndsOrFails)
{
    std::string gone;
    {
        // The inner scope ends this server before its address is used, so the load of that address
        // fails.
        kit::testing::LoopbackServer stopped;
        gone = stopped.url("/page");
    }
    // An empty screen (no item, no tab list) to load pages into by hand; the
    // web view reports on the main queue, so nothing ends before the run loop runs.
    auto page = open();
    // The good address must come first: the last check needs a committed page that the failed load
    // could have replaced.
    for (const std::string& address : { server.url("/item"), gone }) {
        SCOPED_TRACE(address);
        page->loadPage(address, "Page");
        EXPECT_TRUE(indicatorOn());
        ASSERT_TRUE(waitForLoad(*page));
        EXPECT_FALSE(indicatorOn());
    }
    EXPECT_EQ(page->webview()->url(), server.url("/item")); // the failed load committed nothing
}

TEST_F(WebPageTest, BackPopsAndTheWebTabIsRegistered)
{
    auto page = open([&](WebViewController& page) { page.sectionItem = item("Item", server.url("/item")); });
    ASSERT_TRUE(kit::testing::tap(*page->btnBack()));
    runFor(1);
    // What is left is the empty root controller.
    EXPECT_EQ(navigation->viewControllers().size(), 1u);

    auto alone = WebViewController::instantiateFromNib();
    alone->loadViewIfNeeded();
    alone->btnBack_Clicked(); // no navigation controller: nothing happens

    EXPECT_NE(kit::Storyboard("Main").instantiate<WebViewController>("web"), nullptr);
}
