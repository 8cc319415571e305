// The screen tracker: the hit a report sends and the analytics action.
#include "NavigationTestSupport.h"

#include "App/CustomNavigationViewController.h"
#include "Core/CMSConfig.h"
#include "kit/testing/net/LoopbackServer.h"

#include <gtest/gtest.h>

namespace {

// Owns a loopback server for each test and points the tracking settings at it, so a hit can be
// read back exactly as it went over HTTP.
class TrackingTest : public NavigationTest {
protected:
    void SetUp() override
    {
        NavigationTest::SetUp();
        // The answer is HTML with a script in it; the tests look at the request and at the logged
        // action, not at this body.
        server.reply("/track", kit::testing::ScriptedReply::text("<html><script>alert(1)</script></html>"));
        auto& settings = CMSConfig::settings();
        // The address already has a query, so the tracker has to join its own parameters with "&"
        // and not with a second "?".
        settings.realtimeTrackingURL = server.url("/track?alt=media");
        settings.appName = "Kick";
        settings.isEnableTrackingUser = true;
        tracker = appDelegate().navigationVC();
    }

    void waitForHits(size_t count)
    {
        // This is a lower bound, so a test that needs an exact number of hits has to check the
        // count itself afterwards.
        ASSERT_TRUE(runUntilDone([&] { return server.requestCount("/track") >= count; }));
    }

    kit::testing::LoopbackServer server;
    std::shared_ptr<CustomNavigationViewController> tracker;
};

} // namespace

TEST_F(TrackingTest, AReportSendsOneGetWithTheScreenAndTheEncodedEvent)
{
    tracker->trackScreenEvent("RatingVC", "a b/c");
    waitForHits(1);
    auto hit = server.requests().front();
    EXPECT_EQ(hit.method, "GET");
    // Only the event is changed on its way into the query: the space in "a b/c" becomes %20 and
    // the slash %2F.
    EXPECT_EQ(hit.query, "alt=media&app=Kick&v=RatingVC&e=a%20b%2Fc");
    EXPECT_EQ(actions(), std::vector<std::string> { "RatingVC" });
}

TEST(TrackingEncoding, OnlyTheReservedCharactersAreEncoded)
{
    using Tracker = CustomNavigationViewController;
    EXPECT_EQ(Tracker::encodeTrackingEvent("a b/c"), "a%20b%2Fc");
    // All 21 characters, the last one a space, turn into one escape each; "%" gives %25 and is not
    // encoded a second time.
    EXPECT_EQ(Tracker::encodeTrackingEvent("!*'();:@&=+$,/?%#[]| "),
        "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D%7C%20");
    // Letters outside ASCII stay as they are, where full percent-encoding would turn "ü" into
    // %C3%BC.
    EXPECT_EQ(Tracker::encodeTrackingEvent("Zürich-ŞÖ_~.9"), "Zürich-ŞÖ_~.9");
    EXPECT_EQ(Tracker::encodeTrackingEvent(""), "");
}

TEST_F(TrackingTest, AScreenNameThatBreaksTheUrlSendsNeitherHitNorAction)
{
    // The space in the screen name is not escaped as it would be in an event, so this report is
    // dropped whole. The valid report after it gives the test something to wait for.
    tracker->trackScreenEvent("Rating VC", "open");
    tracker->trackScreenEvent("Home", "open");
    waitForHits(1);
    // A little more time lets a late hit from the first report show up before the count of one is
    // checked.
    runFor(0.1);
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front().query, "alt=media&app=Kick&v=Home&e=open");
    EXPECT_EQ(actions(), std::vector<std::string> { "Home" });
}

TEST_F(TrackingTest, TrackingOffSendsNothing)
{
    CMSConfig::settings().isEnableTrackingUser = false;
    tracker->trackScreenEvent("Home", "open");
    // Tracking goes back on so that "After" can be waited for; when it is the first request to
    // arrive, "Home" sent none before it.
    CMSConfig::settings().isEnableTrackingUser = true;
    tracker->trackScreenEvent("After", "open");
    waitForHits(1);
    EXPECT_EQ(server.requests().front().query, "alt=media&app=Kick&v=After&e=open");
    EXPECT_EQ(actions(), std::vector<std::string> { "After" });
}

TEST_F(TrackingTest, EveryHitReachesTheServerEvenWhenTheNextComesAtOnce)
{
    tracker->trackScreenEvent("native-player", "vid1");
    tracker->trackScreenEvent("player", "vid2");
    waitForHits(2);
    // The actions are compared in call order, while for the hits only their number is checked.
    EXPECT_EQ(actions(), (std::vector<std::string> { "native-player", "player" }));
}
