// The player controller: how an item is routed, the fallbacks in order, the
// states under pan gestures at their thresholds, sizes after rotation, and
// what the shell is told.
#include "PlayerTestSupport.h"

#include "Core/CMSConfig.h"
#include "Core/ShellOperations.h"
#include "Core/testing/FakeShell.h"
#include "Video/PlayerRoute.h"
#include "kit/net/HttpClient.h"
#include "kit/ui/Screen.h"

#include <algorithm>

namespace {

// Places the player's view as the navigation controller does while it is dragged sideways.
class RecordingPlacer : public PlayerVCDelegate {
public:
    // The controller is held weakly: its presentation is given this placer as delegate, and a
    // shared pointer back would keep the controller alive for as long as the placer is.
    explicit RecordingPlacer(std::weak_ptr<PlayerViewController> player) : m_player(std::move(player)) { }
    // Appends and never clears, so states.back() is the state animated to last. The opening and
    // closing test reads it after each step.
    void animatePlayerView(stateOfVC state) override { states.push_back(state); }
    // Only the hidden state moves the view, and the sideways pans below rely on that. The left
    // edge goes to width / 2 - |offset| - 10 while y and the size stay: on a screen 400 wide an
    // offset of -94 gives 200 - 94 - 10 = 96. The sign of the offset makes no difference.
    void movePlayerView(stateOfVC state, double offset) override
    {
        auto player = m_player.lock();
        if (state == stateOfVC::hidden && player) {
            kit::Rect frame = player->view()->frame();
            player->view()->setFrame({ screenBounds().width() / 2 - std::abs(offset) - 10, frame.y(), frame.width(), frame.height() });
        }
    }
    kit::Point playerOriginForPan(double) const override { return {}; }
    std::vector<stateOfVC> states;

private:
    std::weak_ptr<PlayerViewController> m_player;
};

// What the shell is told is collected in order, so a test can compare the full sequence, repeats
// included, and not just the last value.
class PlayerControllerTest : public PlayerTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first because everything after it works on the controller.
        PlayerTest::SetUp();
        // The result is dropped. The view is asked for here, ahead of the container, player view
        // and controls that are read below.
        controller->view();
        // The state is set before the placer is attached, which keeps this first change out of
        // placer->states.
        controller->presentation().assignState(stateOfVC::hidden);
        container = controller->playerContainerView();
        playerView = container->playerView();
        controls = container->playerControl();
        placer = std::make_shared<RecordingPlacer>(controller);
        controller->presentation().setDelegate(placer);
        auto& shell = FakeShell::installed();
        shell.setTabbarVisible = [this](bool visible) { tabbar.push_back(visible); };
        shell.setBannerHidden = [this](bool hidden) { banner.push_back(hidden); };
        shell.showInterstitialIfNeeded = [this] { ++gates; };
        shell.trackScreenEvent = [this](const std::string& screen, const std::string& event) {
            tracked.push_back(screen + ":" + event);
        };
    }
    void TearDown() override
    {
        PlayerTest::TearDown();
    }
    // With the address left out, the id is all there is to route on, which is how the tests below
    // reach the resolver.
    static VideoItem item(std::string id, std::string url = "")
    {
        VideoItem video;
        video.videoId = std::move(id);
        video.videoTitle = "Title";
        video.videoURL = std::move(url);
        return video;
    }
    // Plays a whole pan in one call: the first move goes out as Began, the last as Ended, those
    // between as Changed. Two moves give Began, Ended; a list of one gives Ended alone.
    void pan(std::initializer_list<std::pair<kit::Point, kit::Point>> moves)
    {
        auto phase = kit::GestureRecognizer::State::Began;
        size_t index = 0;
        for (const auto& [translation, velocity] : moves) {
            // index is raised before the comparison, so it equals size() exactly on the last move.
            if (++index == moves.size())
                phase = kit::GestureRecognizer::State::Ended;
            controller->presentation().minimizeGesture(phase, translation, velocity);
            phase = kit::GestureRecognizer::State::Changed;
        }
    }
    // Matches whole action names. The list is put in a local first because begin() and end() must
    // belong to the same container.
    bool logged(const std::string& action) const
    {
        auto names = actions();
        return std::find(names.begin(), names.end(), action) != names.end();
    }

    std::shared_ptr<RecordingPlacer> placer;
    std::vector<bool> tabbar;
    std::vector<bool> banner;
    int gates = 0;
    std::vector<std::string> tracked;
};

TEST(PlayerRouteTest, RoutesAddressesAndIds)
{
    // An id in the address wins over the item's own: "abc" with v=ABCDEFGHIJK resolves
    // ABCDEFGHIJK. The host matches in any letter case, the id keeps its case, and v may follow
    // other parameters. A matching host without a v gives resolve with an empty target, while v on
    // another host counts for nothing and the whole address is streamed. In the last row the
    // target is the item's id, not the address.
    struct Row {
        const char* id;
        const char* url;
        PlayerRoute::Kind kind;
        const char* target;
    } rows[] = {
        { "abcdefghijk", "", PlayerRoute::Kind::resolve, "abcdefghijk" },
        { "abc", "https://www.YouTube.com/watch?v=ABCDEFGHIJK", PlayerRoute::Kind::resolve, "ABCDEFGHIJK" },
        { "abc", "https://m.YOUTUBE.com/watch?feature=x&v=zyxwvutsrqp", PlayerRoute::Kind::resolve, "zyxwvutsrqp" },
        { "abcdefghijkl", "https://youtube.com/embed/x", PlayerRoute::Kind::resolve, "" },
        { "abc", "https://cdn.example/clip.mp4", PlayerRoute::Kind::stream, "https://cdn.example/clip.mp4" },
        { "abc", "https://live.example/index.m3u8", PlayerRoute::Kind::stream, "https://live.example/index.m3u8" },
        { "abc", "https://other.example/watch?v=ABCDEFGHIJK", PlayerRoute::Kind::stream,
            "https://other.example/watch?v=ABCDEFGHIJK" },
        // An address of exactly eleven characters is taken for an id.
        { "abcdefghijk", "http://a.bc", PlayerRoute::Kind::resolve, "abcdefghijk" },
    };
    for (const auto& row : rows) {
        VideoItem video;
        video.videoId = row.id;
        video.videoURL = row.url;
        auto route = routeForItem(video);
        EXPECT_EQ(route.kind, row.kind) << row.url;
        EXPECT_EQ(route.target, row.target) << row.url;
    }
}

TEST_F(PlayerControllerTest, ADirectFilePlaysAtOnceWithAZeroDuration)
{
    std::string clip = makeClip();
    controller->playVideoItem(item("local-clip", clip));
    ASSERT_TRUE(waitForReadyReports(1));
    // "1" reports a clip the native view got ready; the broken file in a later test reports "0".
    EXPECT_EQ(readyReports.front(), "1");
    // SetUp left the state at hidden, so playVideoItem itself has opened the player.
    EXPECT_EQ(controller->state(), stateOfVC::fullScreen);
    EXPECT_EQ(controller->currentPreparePlayVideoURL(), clip);
    EXPECT_TRUE(logged("ready-play-local-clip"));
}

TEST_F(PlayerControllerTest, AnHlsAddressIsProbedFirst)
{
    std::string live = serveHls();
    controller->playVideoItem(item("hls", live));
    ASSERT_TRUE(waitForReadyReports(1));
    runFor(0);
    EXPECT_EQ(readyReports.front(), "1");

    // A 404 ends the attempt before the native view is involved: the message shows, and the report
    // count stays at the one from the first item.
    server.reply("/gone.m3u8", kit::testing::ScriptedReply::text("", 404));
    controller->playVideoItem(item("gone", server.url("/gone.m3u8")));
    // The predicate turns the loop itself, since the message can only appear once the server's
    // answer has been handled.
    ASSERT_TRUE(runUntilDone([&] { runFor(0); return !container->messageView()->isHidden(); }));
    EXPECT_EQ(readyReports.size(), 1u) << "nothing was handed to the native view";
}

TEST_F(PlayerControllerTest, AddressesOutsideTheMediaRulesAreRefused)
{
    // A file address outside what the player accepts ends in the message, without a ready report
    // of either kind.
    controller->playVideoItem(item("outside", "file:///etc/passwd"));
    runFor(0);
    runFor(0);
    EXPECT_FALSE(container->messageView()->isHidden());
    EXPECT_TRUE(readyReports.empty());
}

TEST_F(PlayerControllerTest, WithoutAStreamTheWebPlayerTakesOver)
{
    // The id takes the place of %@, and the request goes to the test server. The reply is
    // registered for the path alone, so it serves whichever id is asked for.
    CMSConfig::settings().youtubeAPI.videoURL = server.url("/watch?v=%@");
    // An empty JSON list holds no stream, which is what sends the item on to the web player.
    server.reply("/watch", kit::testing::ScriptedReply::text("[]"));
    controller->playVideoItem(item("abcdefghijk"));
    ASSERT_TRUE(runUntilDone([&] { return !controller->ytPlayerView()->isHidden(); }));
    runFor(0);
    EXPECT_FALSE(controller->btnYTClose()->isHidden());
    EXPECT_FALSE(container->messageView()->isHidden());
    EXPECT_TRUE(logged("video-error-abcdefghijk"));
}

TEST_F(PlayerControllerTest, TheWebPlayerSettingSkipsTheResolver)
{
    CMSConfig::settings().isEnableYTWebPlayer = true;
    CMSConfig::settings().youtubeAPI.videoURL = server.url("/watch?v=%@");
    server.reply("/watch", kit::testing::ScriptedReply::text("[]"));
    controller->playVideoItem(item("abcdefghijk"));
    // Checked without turning the loop: with this setting the web player is shown before
    // playVideoItem returns.
    EXPECT_FALSE(controller->ytPlayerView()->isHidden());
    runFor(0.5);
    EXPECT_EQ(controller->webPlayer()->videoId(), "abcdefghijk");
    // Had the resolver been asked, the "[]" reply would have logged this error, as it does in the
    // test before.
    EXPECT_FALSE(logged("video-error-abcdefghijk"));
}

TEST_F(PlayerControllerTest, ANativeFailureOfAServiceVideoFallsBackToTheWebPlayer)
{
    controller->setCurrentItem(item("abcdefghijk"));
    controller->view();
    controller->presentation().assignState(stateOfVC::fullScreen);
    // The id has the eleven characters the resolver takes, so there is a web video to fall back
    // on; the address is a file the native view cannot play.
    controller->playVideoItem(item("abcdefghijk", makeBrokenFile()));
    ASSERT_TRUE(waitForReadyReports(1));
    runFor(0);
    EXPECT_EQ(readyReports.front(), "0");
    auto names = actions();
    auto fail = std::find(names.begin(), names.end(), "play-fail-abcdefghijk");
    auto web = std::find(names.begin(), names.end(), "play-yt-abcdefghijk");
    ASSERT_NE(fail, names.end());
    // Both iterators point into the same copy of the log, which is what makes < a comparison of
    // order.
    EXPECT_LT(fail, web) << "the failure, then the web player";
    EXPECT_FALSE(controller->ytPlayerView()->isHidden());
}

TEST_F(PlayerControllerTest, AResolverReplyForAnEarlierItemIsDropped)
{
    CMSConfig::settings().youtubeAPI.videoURL = server.url("/watch?v=%@");
    auto held = kit::testing::ScriptedReply::text("[]");
    // A held reply stays at the server until releaseStalls(), so the first item is still waiting
    // when the second starts.
    held.held = true;
    server.reply("/watch", held);
    server.reply("/marker", kit::testing::ScriptedReply::text("{}"));
    controller->playVideoItem(item("abcdefghijk"));
    std::string clip = makeClip();
    controller->playVideoItem(item("second", clip));
    ASSERT_TRUE(waitForReadyReports(1));
    // The first item's reply goes out now. Two requests one after the other,
    // the second sent once the first is back, come back after it.
    server.releaseStalls();
    for (int trip = 0; trip < 2; ++trip) {
        bool marker = false;
        auto after = kit::HttpClient::shared().get(server.url("/marker"), [&](kit::HttpResult) { marker = true; });
        // The callback writes to marker by reference, so the wait has to finish inside this pass
        // of the loop.
        ASSERT_TRUE(runUntilDone([&] { return marker; }));
    }
    runFor(0);
    // A late "[]" that was still heeded would show the web player and log the error. Neither
    // happens, and the prepared address is still the second item's clip.
    EXPECT_TRUE(controller->ytPlayerView()->isHidden());
    EXPECT_FALSE(logged("video-error-abcdefghijk"));
    EXPECT_EQ(controller->currentPreparePlayVideoURL(), clip);
}

TEST_F(PlayerControllerTest, TheShellIsToldOfOpeningAndClosing)
{
    CMSConfig::settings().admob.isEnableBanner = false;
    // Both modes are switched on only to see, after closePlayer(), that closing leaves them alone.
    controller->queue().setShufflePlay(true);
    controller->queue().setRepeatPlay(true);
    controller->presentation().assignState(stateOfVC::fullScreen);
    controller->playVideoItem(item("abc", makeClip()));
    // Whole vectors are compared, so telling the shell the same thing twice would fail as well.
    EXPECT_EQ(tabbar, (std::vector<bool> { false }));
    EXPECT_EQ(banner, (std::vector<bool> { true }));
    EXPECT_EQ(gates, 1);
    EXPECT_EQ(tracked, (std::vector<std::string> { "Player:abc" }));
    EXPECT_EQ(placer->states.back(), stateOfVC::fullScreen);

    // Emptied so that the value expected after closing can come from closePlayer() alone.
    tabbar.clear();
    controller->closePlayer();
    EXPECT_EQ(controller->state(), stateOfVC::hidden);
    EXPECT_EQ(placer->states.back(), stateOfVC::hidden);
    EXPECT_EQ(tabbar, (std::vector<bool> { true }));
    EXPECT_TRUE(controller->queue().isShufflePlay());
    EXPECT_TRUE(controller->queue().isRepeatPlay());
    EXPECT_FALSE(playerView->player()->currentItem());
}

TEST_F(PlayerControllerTest, PansMoveBetweenStatesAtTheirThresholds)
{
    controller->presentation().assignState(stateOfVC::fullScreen);
    double width = screenBounds().width();
    // Any vertical pan that ends toggles, however short.
    pan({ { { 0, 1 }, { 0, 100 } }, { { 0, 5 }, { 0, 100 } } });
    EXPECT_EQ(controller->state(), stateOfVC::minimized);
    pan({ { { 0, -1 }, { 0, -100 } }, { { 0, -5 }, { 0, -100 } } });
    EXPECT_EQ(controller->state(), stateOfVC::fullScreen);

    // The two rows lie on either side of a quarter of the screen width: ending at 0.24 hides the
    // player, ending at 0.26 leaves it minimized.
    struct Row {
        double share;
        stateOfVC expected;
    } rows[] = { { 0.24, stateOfVC::hidden }, { 0.26, stateOfVC::minimized } };
    for (const auto& row : rows) {
        // Each row needs its own start, because the first one ends hidden.
        controller->presentation().assignState(stateOfVC::minimized);
        // The view ends at x = width / 2 - |t.x| - 10.
        double translation = width / 2 - 10 - row.share * width;
        // For a width of 400 and a share of 0.24 the translation is 200 - 10 - 96 = 94, and
        // RecordingPlacer then puts the left edge at 96, which is 0.24 * 400.
        pan({ { { -1, 0 }, { -300, 10 } }, { { -translation, 0 }, { -300, 10 } } });
        EXPECT_EQ(controller->state(), row.expected) << row.share;
    }

    CMSConfig::settings().isEnablePlayerGesture = false;
    controller->presentation().assignState(stateOfVC::fullScreen);
    // The same downward pan minimized the player above with a length of 5. Here it is 50, so the
    // setting and not the distance stops it.
    pan({ { { 0, 1 }, { 0, 100 } }, { { 0, 50 }, { 0, 100 } } });
    EXPECT_EQ(controller->state(), stateOfVC::fullScreen) << "the full-screen player ignores pans";
    controller->presentation().assignState(stateOfVC::minimized);
    pan({ { { 0, -1 }, { 0, -100 } }, { { 0, -50 }, { 0, -100 } } });
    EXPECT_EQ(controller->state(), stateOfVC::fullScreen) << "the minimized one can still be dragged";
}

TEST_F(PlayerControllerTest, RotationSizesThePlayerOnPhoneAndPad)
{
    for (const auto& profile : { kit::DeviceProfile::phone(), kit::DeviceProfile::pad() }) {
        kit::Screen::setProfile(profile);
        // The constants are reset after the profile changes and before screenBounds() is read, or
        // the sizes could belong to the previous device.
        resetScreenConstants();
        kit::Rect screen = screenBounds();
        controller->presentation().assignState(stateOfVC::minimized);
        controller->presentation().rotatedPlayerView(DeviceOrientation::landscapeLeft);
        EXPECT_FALSE(controller->presentation().isFullscreen()) << "nothing while minimized";

        controller->presentation().assignState(stateOfVC::fullScreen);
        controller->presentation().rotatedPlayerView(DeviceOrientation::landscapeRight);
        runFor(0.5);
        EXPECT_TRUE(controller->presentation().isFullscreen());
        // The container takes the screen's sides swapped, because screen was read upright: 400x800
        // gives 800x400.
        EXPECT_EQ(container->frame().size, (kit::Size { screen.height(), screen.width() }));
        EXPECT_EQ(controls->zoomIconName(), "zoom_in");

        controller->presentation().rotatedPlayerView(DeviceOrientation::faceUp);
        EXPECT_TRUE(controller->presentation().isFullscreen()) << "face up changes nothing";

        controller->presentation().rotatedPlayerView(DeviceOrientation::portrait);
        runFor(0.5);
        EXPECT_FALSE(controller->presentation().isFullscreen());
        // Upright, the player is as wide as the screen and 16:9 in shape: a width of 400 gives a
        // height of 225.
        EXPECT_EQ(container->frame().size, (kit::Size { screen.width(), screen.width() * 9 / 16 }));
        EXPECT_EQ(controls->zoomIconName(), "zoom_out");
    }
    // The profile is global and would otherwise stay a pad for the tests that follow.
    kit::Screen::setProfile(kit::DeviceProfile::phone());
    resetScreenConstants();
}

} // namespace
