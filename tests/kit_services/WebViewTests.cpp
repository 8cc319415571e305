/*
 * Checks the navigation side of WebView, without looking at pixels: which delegate calls a load
 * causes and in what order, and what address, title and error remain afterwards. A test calls
 * load(), lets settle() run the loop until loading ends, then compares the recorder's event list
 * with the expected sequence. One view and one recorder serve a whole test, so the events are
 * cleared between loads. The last test calls htmlTitle() directly, with no view or server.
 */
#include "kit/services/HtmlTitle.h"
#include "kit/services/WebView.h"
#include "kit/testing/TestEnvironment.h"
#include "kit/testing/net/LoopbackServer.h"

#include <gtest/gtest.h>

using namespace kit;
using kit::testing::ScriptedReply;

namespace {

// Writes each callback as a short word, so one vector comparison checks the order, the number and
// the absence of calls.
struct NavigationRecorder : WebViewNavigationDelegate {
    std::vector<std::string> events;
    // Keeps the latest failure. Clearing the events does not reset it, so read it after a load
    // that ended in "fail".
    std::optional<WebError> error;
    void webViewDidStartProvisionalNavigation(WebView&) override { events.push_back("start"); }
    void webViewDidCommitNavigation(WebView&) override { events.push_back("commit"); }
    void webViewDidFinishNavigation(WebView&) override { events.push_back("finish"); }
    void webViewDidFailProvisionalNavigation(WebView&, const WebError& failure) override
    {
        events.push_back("fail");
        error = failure;
    }
};

class WebViewTest : public kit::testing::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        webView = std::make_shared<WebView>(Rect { 0, 0, 375, 600 });
        recorder = std::make_shared<NavigationRecorder>();
        webView->setNavigationDelegate(recorder);
    }

    bool settle()
    {
        // True at once when nothing is loading, so it means something only after load() has been
        // called.
        return runUntilDone([&] { return !webView->isLoading(); });
    }

    std::shared_ptr<WebView> webView;
    std::shared_ptr<NavigationRecorder> recorder;
};

} // namespace

TEST_F(WebViewTest, RefusesSchemesOtherThanHttpWithAFailedLoad)
{
    // The last entry has no scheme at all and must fail in the same way as the well-formed
    // addresses before it.
    const char* refused[] = { "file:///etc/passwd", "javascript:alert(1)", "data:text/html,<title>x</title>", "not a url" };
    for (const char* url : refused) {
        recorder->events.clear();
        webView->load({ url });
        // Even a refused load begins as loading; the failure arrives while settle() runs the loop,
        // not from inside load().
        EXPECT_TRUE(webView->isLoading());
        ASSERT_TRUE(settle()) << url;
        EXPECT_EQ(recorder->events, (std::vector<std::string> { "start", "fail" })) << url;
        // The error carries the address exactly as it was given, including the one that isn't a
        // URL.
        EXPECT_EQ(recorder->error->failingUrl, url);
        // Nothing was committed, so the view has no address and no source. The same view goes
        // through the whole list, so a trace left by one entry would show up in the next.
        EXPECT_FALSE(webView->url().has_value());
        EXPECT_TRUE(webView->pageSource().empty());
    }
    EXPECT_EQ(recorder->error->code, WebError::Code::BadUrl);
}

TEST_F(WebViewTest, LoadsAPageWithItsTitleHeadersAndStatus)
{
    kit::testing::LoopbackServer server;
    server.reply("/page", ScriptedReply::text("<html><head><title>\n  Match   centre </title>"
                                              "<script>document.title = 'scripted'</script></head><body>Hi</body></html>"));
    ScriptedReply missing = ScriptedReply::text("<title>Not found</title>", 404);
    server.reply("/missing", missing);
    server.reply("/moved", ScriptedReply::redirect("/page"));

    // Starts at the redirect so that one load covers both: the delegate sees a single start,
    // commit and finish, and url() gives /page, where the redirect led.
    webView->load({ server.url("/moved"), UrlRequestCachePolicy::ReloadIgnoringLocalCacheData, 60 });
    ASSERT_TRUE(settle());
    EXPECT_EQ(recorder->events, (std::vector<std::string> { "start", "commit", "finish" }));
    // Read right after loading ends: the line break and outer spaces are dropped and the three
    // inner spaces become one. The script's title is expected later, so it gets a wait.
    EXPECT_EQ(webView->title(), "Match centre") << "the <title> first, whitespace folded";
    EXPECT_TRUE(runUntilDone([&] { return webView->title() == "scripted"; })) << "then what the page's script sets";
    EXPECT_EQ(webView->url(), server.url("/page"));
    auto requests = server.requests();
    ASSERT_FALSE(requests.empty());
    // The first request is the one for /moved, and the reload policy must show up in it as this
    // header.
    EXPECT_EQ(requests[0].header("Cache-Control"), "no-cache");

    recorder->events.clear();
    webView->load({ server.url("/missing") });
    ASSERT_TRUE(settle());
    // A 404 reply still has a body to show, so it commits and finishes. Failure is for loads that
    // bring no page, as in the next test.
    EXPECT_EQ(recorder->events, (std::vector<std::string> { "start", "commit", "finish" })) << "an error page is a page";
    EXPECT_EQ(webView->title(), "Not found");
}

TEST_F(WebViewTest, AServerThatIsGoneFailsAndANewLoadCancelsTheOldOne)
{
    std::string url;
    {
        kit::testing::LoopbackServer server;
        // The address outlives the server, which is destroyed at the end of this block, so the
        // load finds nobody to answer it.
        url = server.url("/page");
    }
    webView->load({ url, UrlRequestCachePolicy::UseProtocolCachePolicy, 5 });
    ASSERT_TRUE(settle());
    EXPECT_EQ(recorder->events, (std::vector<std::string> { "start", "fail" }));
    EXPECT_EQ(recorder->error->code, WebError::Code::CannotLoad);

    kit::testing::LoopbackServer server;
    ScriptedReply slow = ScriptedReply::text("<title>Slow</title>");
    // The reply is held back until releaseStalls(), which keeps the first load unfinished while
    // the second replaces it.
    slow.held = true;
    server.reply("/slow", slow);
    server.reply("/fast", ScriptedReply::text("<title>Fast</title>"));
    recorder->events.clear();
    webView->load({ server.url("/slow") });
    webView->load({ server.url("/fast") });
    ASSERT_TRUE(settle());
    // The cancelled reply goes out now; a request made after it comes back after it.
    server.releaseStalls();
    // Set by the later request's callback through a reference, so the test must wait for it before
    // this variable goes out of scope.
    bool marker = false;
    auto after = HttpClient::shared().get(server.url("/slow"), [&](HttpResult) { marker = true; });
    ASSERT_TRUE(runUntilDone([&] { return marker; }));
    // Two loads were asked for but one sequence is expected: the replaced load adds neither a
    // "fail" nor a late "commit".
    EXPECT_EQ(recorder->events, (std::vector<std::string> { "start", "commit", "finish" }));
    EXPECT_EQ(webView->title(), "Fast");
}

TEST_F(WebViewTest, TitlesAreReadByTheHtmlParser)
{
    struct Case {
        const char* html;
        std::optional<std::string> title;
    };
    // A missing title and an empty one are different results: nullopt when there is no title
    // element, an empty string when there is one without text.
    const Case cases[] = {
        { "<title>Plain</title>", "Plain" },
        { "<HTML><HEAD><TITLE>Upper &amp; case</TITLE></HEAD></HTML>", "Upper & case" },
        { "<html><body><p>No title</p></body></html>", std::nullopt },
        { "", std::nullopt },
        { "<title></title>", "" },
    };
    for (const auto& test : cases)
        EXPECT_EQ(htmlTitle(test.html), test.title) << test.html;
    // The second argument names the encoding of the bytes. 0xe9 is é in ISO-8859-1, and the result
    // is UTF-8, where the same letter takes the two bytes c3 a9.
    EXPECT_EQ(htmlTitle("<title>Caf\xe9</title>", "iso-8859-1"), "Caf\xc3\xa9");
}
