// The web view on the real engine: pages from a loopback server are drawn,
// run their scripts, take input and cannot leave http(s).
#include "kit/draw/Renderer.h"
#include "kit/services/WebView.h"
#include "kit/testing/net/LoopbackServer.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/ViewController.h"

#include <gtest/gtest.h>

using namespace kit;
using kit::testing::ScriptedReply;

namespace {

// Drives a WebView in a shown window and judges it by the pixels in a screenshot of that window.
// Each test gives the loopback server its pages, loads one, and polls until a chosen point has the
// expected colour; taps and keys are sent after that wait. The pages use flat background colours
// as signals, so a script or a typed word reports success by changing one. The recorder collects
// the addresses the view refused, and the server's request list shows what was really fetched.
struct EngineRecorder : WebViewNavigationDelegate {
    std::vector<std::string> refused;
    int finished = 0;
    void webViewDidFinishNavigation(WebView&) override { ++finished; }
    void webViewDidRefuseNavigation(WebView&, const std::string& url) override { refused.push_back(url); }
};

// Close enough to a colour (the engine may blend edges a little).
bool near(uint32_t pixel, uint32_t rgb)
{
    // Compares blue, green and red one at a time and ignores the top byte. A difference of 8 still
    // passes: against 0xc00000, a red of 0xc8 matches and 0xc9 does not.
    for (int shift : { 0, 8, 16 }) {
        int a = int((pixel >> shift) & 0xff), b = int((rgb >> shift) & 0xff);
        if (std::abs(a - b) > 8)
            return false;
    }
    return true;
}

class WebEngineTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        // The base fixture goes first because show() and screenPixel() rely on its window. The
        // delegate is set before a test can call load(), so the recorder misses no refusal.
        UITest::SetUp();
        auto controller = std::make_shared<ViewController>();
        show(controller);
        webView = std::make_shared<WebView>(Rect { 0, 0, 200, 300 });
        controller->view()->addSubview(webView);
        recorder = std::make_shared<EngineRecorder>();
        webView->setNavigationDelegate(recorder);
    }

    // The window as a headless screenshot would show it, at scale 1.
    uint32_t screenPixel(double x, double y)
    {
        // Renders the whole window afresh on each call, so x and y are window coordinates. The web
        // view starts at 0,0 of the controller's view, which lets the tests use the same numbers
        // for both.
        auto picture = Renderer::renderView(*window, 1);
        return picture->pixel(int(x), int(y));
    }

    // Waits (in real time: the engine runs in other processes) until the
    // screenshot shows `rgb` at a point of the web view.
    bool waitForColour(double x, double y, uint32_t rgb)
    {
        // The snapshot is tested first, so no window is rendered and no pixel read until the
        // engine has delivered a picture. The result is false if the colour never shows up before
        // the wait gives up.
        return runUntilDone([&] { return webView->snapshot() && near(screenPixel(x, y), rgb); });
    }

    kit::testing::LoopbackServer server;
    std::shared_ptr<WebView> webView;
    std::shared_ptr<EngineRecorder> recorder;
};

} // namespace

TEST_F(WebEngineTest, APageIsDrawnWithItsTextAndColours)
{
    server.reply("/page", ScriptedReply::text(
        "<html><head><title>Stats</title><style>body{margin:0;background:#c00000}"
        "#band{height:100px;background:#0000c0}p{font:bold 40px sans-serif;color:#ffffff;margin:0}</style></head>"
        "<body><div id=band></div><p>WWWW</p></body></html>"));
    webView->load({ server.url("/page") });
    // The band covers y 0 to 100, so y 50 is its middle. Once it shows, the page is on screen and
    // the checks below can read pixels without waiting again.
    ASSERT_TRUE(waitForColour(100, 50, 0x0000c0)) << "the blue band is drawn";
    EXPECT_TRUE(near(screenPixel(100, 250), 0xc00000)) << "the page's background below it";
    EXPECT_EQ(webView->title(), "Stats");
    // The text row holds white glyph pixels on the red background.
    auto picture = Renderer::renderView(*window, 1);
    // Counts matches by adding the bool from near(): a pixel is white when each channel is at
    // least 0xf7. The area is 200 by 50, or 10000 pixels, so the threshold asks for just over one
    // percent and does not depend on the exact font.
    int white = 0;
    for (int y = 100; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            white += near(picture->pixel(x, y), 0xffffff);
    EXPECT_GT(white, 100) << "the text is drawn";
}

TEST_F(WebEngineTest, ScriptsRunAndChangeWhatIsDrawnAndTheTitle)
{
    server.reply("/page", ScriptedReply::text(
        "<html><head><title>Before</title><style>body{margin:0;background:#c00000}</style></head><body>"
        "<script>setTimeout(function(){document.body.style.background='#00c000';document.title='After'},0)</script>"
        "</body></html>"));
    webView->load({ server.url("/page") });
    // The stylesheet's red is far outside the tolerance of near(), so this can't pass on the page
    // as it looked before the timer fired.
    ASSERT_TRUE(waitForColour(100, 150, 0x00c000)) << "the script's colour replaces the style's";
    // The title gets its own wait, as nothing here promises that it arrives together with the new
    // colour.
    EXPECT_TRUE(runUntilDone([&] { return webView->title() == "After"; }));
}

TEST_F(WebEngineTest, ALinkTappedOpensAsANewLoadAndOtherSchemesAreRefused)
{
    // The link is a block 300 high, the height of the web view, so the tap lands on it without
    // knowing where the text is.
    server.reply("/first", ScriptedReply::text("<html><head><style>body{margin:0;background:#c00000}"
                                               "a{display:block;height:300px}</style></head><body><a href='/next'>go</a></body></html>"));
    // Three links of 100 each fill the view from top to bottom, which puts their middles at y 50,
    // 150 and 250, the points tapped below.
    server.reply("/next", ScriptedReply::text("<html><head><title>Next</title><style>body{margin:0;background:#0000c0}"
                                              "a{display:block;height:100px}</style></head><body>"
                                              "<a href='file:///etc/passwd'>file</a><a href='tel:+1234'>tel</a>"
                                              "<a href='/last'>last</a></body></html>"));
    server.reply("/last", ScriptedReply::text("<title>Last</title><body style='margin:0;background:#00c000'>"));

    webView->load({ server.url("/first") });
    ASSERT_TRUE(waitForColour(100, 150, 0xc00000));
    ASSERT_TRUE(kit::testing::tap(*webView));
    // Both conditions are needed: the first page isn't loading either, so the address must have
    // changed, and the new load must be over before the title is read.
    ASSERT_TRUE(runUntilDone([&] { return webView->url() == server.url("/next") && !webView->isLoading(); }))
        << "the tap reached the page and its link came back as a load";
    ASSERT_TRUE(waitForColour(100, 150, 0x0000c0));
    EXPECT_EQ(webView->title(), "Next");

    // The file link, then the tel: link, then an http one: taps reach the
    // page in order, so once the last has loaded the first two were refused.
    for (double y : { 50.0, 150.0, 250.0 })
        window->touches().tap(webView->convert(Point { 100, y }, nullptr));
    ASSERT_TRUE(runUntilDone([&] { return webView->url() == server.url("/last") && !webView->isLoading(); }));
    EXPECT_TRUE(waitForColour(100, 150, 0x00c000));
    // The tel: address is the one refusal the delegate hears about. The file: link causes no
    // callback, so its proof is that the view went on to /last and that the request list below has
    // no extra entry.
    EXPECT_EQ(recorder->refused, std::vector<std::string> { "tel:+1234" });
    std::vector<std::string> paths;
    for (auto& request : server.requests())
        paths.push_back(request.path);
    // Comparing the full list checks order and repeats too: a page fetched twice would fail here.
    EXPECT_EQ(paths, (std::vector<std::string> { "/first", "/next", "/last" })) << "nothing else was loaded";
}

TEST_F(WebEngineTest, KeysReachTheFocusedField)
{
    // The handler compares the field's whole value with 'ok', so a lost, doubled or swapped key
    // leaves the page red.
    server.reply("/form", ScriptedReply::text(
        "<html><head><style>body{margin:0;background:#c00000}</style></head><body>"
        "<input id=f autofocus oninput=\"if(this.value=='ok')document.body.style.background='#00c000'\">"
        "<script>document.getElementById('f').focus()</script></body></html>"));
    webView->load({ server.url("/form") });
    // Red proves the page is drawn before the keys go out; keys sent earlier could find no field
    // to receive them.
    ASSERT_TRUE(waitForColour(100, 150, 0xc00000));
    ASSERT_TRUE(webView->pressKey({ KeyPress::Key::Character, "o" }));
    ASSERT_TRUE(webView->pressKey({ KeyPress::Key::Character, "k" }));
    EXPECT_TRUE(waitForColour(100, 150, 0x00c000)) << "typed text reached the page";
}
