// The floating player's places: parked, minimized corner, full screen and
// the drag path between them; and the banner strip's place.
#include "NavigationTestSupport.h"
#include "App/ShellHooks.h"
#include "App/InterstitialController.h"

#include "MediaFixtures.h"

#include "App/BannerAdView.h"
#include "App/CustomNavigationViewController.h"
#include "App/CustomTabbarController.h"
#include "Core/CMSConfig.h"
#include "Radio/RadioCategoryViewController.h"
#include "Video/PlayerContainerView.h"
#include "Video/PlayerView.h"
#include "Video/PlayerViewController.h"
#include "VideoEditor/MakeScoreVideoVC.h"
#include "VideoEditor/MatchSlideShowVC.h"
#include "VideoEditor/VideoGenerator.h"
#include "kit/testing/ui/ScreenDriver.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Storyboard.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/Window.h"
#include "Video/VideoPlayer.h"

#include <gtest/gtest.h>

namespace {

// One row of the placement table: the two settings that move the corner, and the top left point
// expected for the half-width picture.
struct MinimizedCase {
    const char* name;
    kit::DeviceProfile profile;
    bool banner;
    bool tabbar;
    kit::Point origin;
};

} // namespace

// The picture is half the screen wide at 16:9, so 187.5 by 105.46875 on a 375 point screen, and x
// leaves 2 points at the right: 375 - 187.5 - 2 = 185.5. The expected y works up from the bottom
// edge: picture height, 50 or 90 for the banner, 88 for the tab bar and 44 more on the notch
// profile. With both on, the notch gives 812 - 105.46875 - 44 - 50 - 88 = 524.53125.
TEST_F(NavigationTest, MinimizedOriginFollowsDeviceBannerAndTabBar)
{
    const MinimizedCase cases[] = {
        { "phone", kit::DeviceProfile::phone(), true, true, { 185.5, 667 - 105.46875 - 50 - 88 } },
        { "phone bare", kit::DeviceProfile::phone(), false, false, { 185.5, 667 - 105.46875 } },
        { "notch", kit::DeviceProfile::notchPhone(), true, true, { 185.5, 524.53125 } },
        { "notch bare", kit::DeviceProfile::notchPhone(), false, false, { 185.5, 812 - 105.46875 - 44 } },
        { "notch tab only", kit::DeviceProfile::notchPhone(), false, true, { 185.5, 812 - 105.46875 - 44 - 88 } },
        { "pad", kit::DeviceProfile::pad(), true, true, { 382, 1024 - 216 - 90 - 88 } },
        { "pad banner only", kit::DeviceProfile::pad(), true, false, { 382, 1024 - 216 - 90 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The host keeps the first origin it computes, so each row needs a new app delegate. The
        // reset comes before useProfile, which hands its window to the current delegate, and the
        // settings come before the first minimizedOrigin call.
        AppDelegate::resetShared();
        useProfile(c.profile);
        CMSConfig::settings().admob.isEnableBanner = c.banner;
        CMSConfig::settings().isEnableShowTabbar = c.tabbar;
        auto host = appDelegate().navigationVC();
        EXPECT_EQ(host->minimizedOrigin(), c.origin);
        // Computed once: a later change of the banner does not move it.
        appDelegate().overlays().bannerAdView()->setFrame({ 0, 0, 10, 200 });
        EXPECT_EQ(host->minimizedOrigin(), c.origin);
    }
}

// The argument is the share of the drag path covered. Its end keeps 10 points from the right and
// bottom edges, (177.5, 551.53125) on the phone, and counts neither banner nor tab bar, so it is
// not the resting minimizedOrigin.
TEST_F(NavigationTest, PanPathRunsFromFullScreenToTheLowerRightCorner)
{
    auto host = appDelegate().navigationVC();
    EXPECT_EQ(host->playerOriginForPan(0), (kit::Point { 0, 0 }));
    EXPECT_EQ(host->playerOriginForPan(1), (kit::Point { 375 - 10 - 187.5, 667 - 10 - 105.46875 }));
}

// The steps build on each other: minimizing shrinks the view's box and raises the flag that the
// full frame must be restored; going full screen restores the frame and clears the flag.
TEST_F(NavigationTest, StateChangesMoveThePlayerViewAndRestoreTheFullFrameOnce)
{
    auto host = appDelegate().navigationVC();
    host->setupPlayerView();
    auto view = host->playerView();
    ASSERT_TRUE(view);
    // Parked past the window's bottom-left corner, clear of it by more than a drawing spills.
    EXPECT_EQ(view->frame(), (kit::Rect { -375 - 16, 667 + 16, 375, 667 }));
    // The index counts from the back, so the last one means the player lies in front of the
    // window's other subviews.
    EXPECT_EQ(windowIndex(view.get()), static_cast<long>(window->subviews().size()) - 1);
    // The player's owner places the view through the host.
    auto owner = VideoPlayer::shared();
    EXPECT_EQ(owner->screen()->presentation().delegate().lock(), owner);
    EXPECT_EQ(owner->stage(), host);

    host->animatePlayerView(stateOfVC::minimized);
    runFor(0.3);
    auto corner = host->minimizedOrigin();
    // The box keeps the full width of 375 and is 155.46875 high, while the picture takes only
    // 187.5 by 105.46875. The box therefore runs past the right edge and 50 points below the
    // picture.
    EXPECT_EQ(view->frame(), (kit::Rect { corner, { 375, 105.46875 + 50 } }));
    EXPECT_TRUE(host->isNeedToResetPlayerFrame());

    // For minimized the amount is a share of the drag path. No time is run before the check, so
    // the move must take effect at once.
    host->movePlayerView(stateOfVC::minimized, 0.5);
    EXPECT_EQ(view->frame().origin, host->playerOriginForPan(0.5));

    host->animatePlayerView(stateOfVC::fullScreen);
    runFor(0.3);
    EXPECT_EQ(view->frame(), (kit::Rect { 0, 0, 375, 667 }));
    EXPECT_FALSE(host->isNeedToResetPlayerFrame());

    // Hidden lies off the left edge at the height of the drag's end, 667 - 105.46875 - 10 =
    // 551.53125, not at the parking place used by setupPlayerView.
    host->animatePlayerView(stateOfVC::hidden);
    runFor(0.3);
    EXPECT_EQ(view->frame().origin, (kit::Point { -375, 667 - 105.46875 - 10 }));
    // For hidden the amount is an offset in points, not a share: -40 gives x = 187.5 - 40 - 10 =
    // 137.5 and leaves y alone.
    host->movePlayerView(stateOfVC::hidden, -40);
    EXPECT_EQ(view->frame().origin, (kit::Point { 187.5 - 40 - 10, 667 - 105.46875 - 10 }));
}

// The strip spans the screen and its bottom edge rests on the allowance. On the notch profile the
// allowance drops from 83 to 34 when the tab bar goes, so y moves from 812 - 50 - 83 = 679 to 812
// - 50 - 34 = 728.
TEST_F(NavigationTest, BannerSitsAboveTheTabBarOrTheBottomSafeEdge)
{
    struct Case {
        const char* name;
        kit::DeviceProfile profile;
        bool tabbar;
        double height;
        double bottomAllowance; // < 0: the tab bar's own height
    };
    const Case cases[] = {
        { "phone tab", kit::DeviceProfile::phone(), true, 50, -1 },
        { "phone no tab", kit::DeviceProfile::phone(), false, 50, 0 },
        { "notch tab", kit::DeviceProfile::notchPhone(), true, 50, 83 },
        { "notch no tab", kit::DeviceProfile::notchPhone(), false, 50, 34 },
        { "pad tab", kit::DeviceProfile::pad(), true, 90, -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppDelegate::resetShared();
        useProfile(c.profile);
        window->addSubview(appDelegate().overlays().bannerAdView());
        appDelegate().overlays().setTabbarVisible(c.tabbar);
        auto screen = kit::Screen::main().bounds().size;
        // Read from the bar itself after the visibility change, so the rows marked -1 hold for
        // whatever height the bar has on that profile.
        double allowance = c.bottomAllowance >= 0 ? c.bottomAllowance : appDelegate().tabbarVC()->tabBar()->frame().size.height;
        EXPECT_EQ(appDelegate().overlays().bannerAdView()->frame(), (kit::Rect { 0, screen.height - c.height - allowance, screen.width, c.height }));
        EXPECT_EQ(appDelegate().tabbarVC()->isTabBarHidden(), !c.tabbar);
    }
}

// With the setting off, both loading and placing leave the view as it was: no ad view is made and
// the frame stays empty, even when updatePosition is called directly.
TEST_F(NavigationTest, BannerOffLeavesTheStripUnplacedAndWithoutAnAd)
{
    CMSConfig::settings().admob.isEnableBanner = false;
    auto banner = appDelegate().overlays().bannerAdView();
    EXPECT_EQ(banner->frame(), kit::Rect {});
    banner->loadBanner(kit::AdSize::smartBannerPortrait());
    EXPECT_FALSE(banner->bannerView());
    banner->updatePosition(true);
    EXPECT_EQ(banner->frame(), kit::Rect {});
}

TEST_F(NavigationTest, BannerHidesWhileAFullScreenAdShowsAndGoesBackWhenAsked)
{
    auto banner = appDelegate().overlays().bannerAdView();
    window->addSubview(banner);
    auto other = std::make_shared<kit::View>();
    window->addSubview(other);
    // True brings the strip in front of its siblings and false sends it behind them. With two
    // subviews, the index goes from 0 to 1 and back.
    banner->updatePosition(true);
    EXPECT_EQ(windowIndex(banner.get()), 1);
    banner->updatePosition(false);
    EXPECT_EQ(windowIndex(banner.get()), 0);

    // While an interstitial shows, a request to unhide the banner still ends with it hidden. The
    // request is repeated once the ad is over; the test does not claim that the ad's end alone
    // brings the banner back.
    appDelegate().interstitials().setShowing(true);
    appDelegate().overlays().setBannerHidden(false);
    EXPECT_TRUE(banner->isHidden());
    appDelegate().interstitials().setShowing(false);
    appDelegate().overlays().setBannerHidden(false);
    EXPECT_FALSE(banner->isHidden());
}

TEST_F(NavigationTest, AdsStartPutTheBannerInTheWindowAndHideItLaterWithoutTheHomeBanner)
{
    CMSConfig::settings().admob.isShowHomeBanner = false;
    appDelegate().startup().startAds();
    auto banner = appDelegate().overlays().bannerAdView();
    EXPECT_GE(windowIndex(banner.get()), 0);
    ASSERT_TRUE(banner->bannerView());
    auto first = banner->bannerView();
    // A second setup must keep the ad view already there, hence the pointer comparison.
    appDelegate().startup().setupBannerAdView();
    EXPECT_EQ(banner->bannerView(), first);
    // Hiding is delayed: the banner is still visible right after setup and hidden once a second
    // has run, so both moments are checked.
    EXPECT_FALSE(banner->isHidden());
    runFor(1);
    EXPECT_TRUE(banner->isHidden());
}

// What a user meets of the minimized player: it sits in the lower right
// corner, a tap on its body brings it back full screen and a tap on its ×
// closes it (taps never reach the screen beneath).
TEST_F(NavigationTest, TheMinimizedPlayerSitsInTheCornerAndTakesItsTaps)
{
    window->setRootViewController(std::make_shared<kit::ViewController>());
    // The button fills the screen behind the player, so a tap that falls through is counted. The
    // counter is read once at the end and covers both the opening and the closing tap.
    auto beneath = std::make_shared<kit::Button>(kit::Rect { 0, 0, 375, 667 });
    int tapsBeneath = 0;
    beneath->addAction(kit::ControlEvent::TouchUpInside, [&](kit::Control&) { ++tapsBeneath; });
    window->rootViewController()->view()->addSubview(beneath);
    auto host = appDelegate().navigationVC();
    host->setupPlayerView();
    auto player = VideoPlayer::shared()->screen();
    auto container = player->playerContainerView();
    ASSERT_TRUE(container);
    auto floating = host->playerView();
    // A clip that plays, so the controls fade as they do for a user.
    container->playURL("file://" + kit::testing::makeColourVideo("clip.mp4", 64, 36, { { 0, 0xFFFF0000 } }, 30));
    ASSERT_TRUE(runUntilDone([&] {
        runFor(0.1);
        return container->playerView()->isReadyToPlay();
    }));
    // The full second lets the move end before frames are read. ASSERT macros need a function
    // returning void, and a failure here leaves the lambda, not the test.
    auto minimize = [&] {
        player->presentation().minimizePlayer();
        runFor(1);
        ASSERT_EQ(player->state(), stateOfVC::minimized);
    };

    minimize();
    // The picture, half its size, with its top left at the corner's origin.
    kit::Rect picture = container->convert(container->bounds(), nullptr);
    kit::Point corner = host->minimizedOrigin();
    // The rectangle is in window coordinates, so it compares directly with the host's origin. Its
    // width is the 187.5 seen on screen, not the 375 of the floating box.
    EXPECT_NEAR(picture.x(), corner.x, 0.5);
    EXPECT_NEAR(picture.y(), corner.y, 0.5);
    EXPECT_NEAR(picture.width(), 375 / 2.0, 0.5);
    // 185.5 + 187.5 = 373, so the picture ends 2 points inside the edge, although the floating box
    // runs past it.
    EXPECT_LE(picture.maxX(), 375);
    EXPECT_LE(picture.maxY(), appDelegate().overlays().bannerAdView()->frame().y() + 0.5) << "clear of the banner";

    ASSERT_TRUE(kit::testing::tap(*container));
    runFor(1);
    EXPECT_EQ(player->state(), stateOfVC::fullScreen) << "a tap on the body opens it";
    EXPECT_EQ(floating->frame(), (kit::Rect { 0, 0, 375, 667 }));

    minimize();
    ASSERT_FALSE(container->btnClose()->isHidden());
    ASSERT_TRUE(kit::testing::tap(*container->btnClose()));
    runFor(1);
    EXPECT_EQ(player->state(), stateOfVC::hidden) << "a tap on the × closes it";
    EXPECT_EQ(tapsBeneath, 0);
}

// Sent to the corner while its way back to full screen still runs (a tap,
// then ˅ at once), the player sits in the corner with the tab bar shown:
// the full-screen move's end must not hide the bar it no longer covers.
TEST_F(NavigationTest, ACornerPlayerKeepsTheTabBarWhenItLeftFullScreenMidMove)
{
    window->setRootViewController(appDelegate().tabbarVC());
    auto host = appDelegate().navigationVC();
    host->setupPlayerView();
    auto player = VideoPlayer::shared()->screen();
    auto container = player->playerContainerView();
    ASSERT_TRUE(container);
    container->playURL("file://" + kit::testing::makeColourVideo("clip.mp4", 64, 36, { { 0, 0xFFFF0000 } }, 30));
    ASSERT_TRUE(runUntilDone([&] {
        runFor(0.1);
        return container->playerView()->isReadyToPlay();
    }));
    player->presentation().minimizePlayer();
    runFor(1);
    ASSERT_EQ(player->state(), stateOfVC::minimized);
    // The bar must be showing here, or the last check would prove nothing about the interrupted
    // move.
    ASSERT_FALSE(appDelegate().tabbarVC()->isTabBarHidden());

    ASSERT_TRUE(kit::testing::tap(*container));
    // After 0.1 seconds the state is already fullScreen but the move, given 0.3 seconds in the
    // state test above, is still running. A longer wait would let it finish and lose the overlap
    // under test.
    runFor(0.1);
    ASSERT_EQ(player->state(), stateOfVC::fullScreen);
    player->presentation().minimizePlayer();
    // Long enough for both the abandoned move and the new one to end, so a late completion has had
    // its chance to touch the bar.
    runFor(1);
    EXPECT_EQ(player->state(), stateOfVC::minimized);
    EXPECT_FALSE(appDelegate().tabbarVC()->isTabBarHidden()) << "the bar beside the corner player";
}

// Media keys act on the minimized video: pause and play, again and again,
// and next opens the queue's next video.
TEST_F(NavigationTest, MediaKeysPlayPauseAndSkipTheMinimizedVideo)
{
    appDelegate().startup().setupTabbar("NoTabsHere"); // puts the key actions in place
    window->setRootViewController(appDelegate().tabbarVC());
    ShellHooks::install();
    auto host = appDelegate().navigationVC();
    host->setupPlayerView();
    auto player = VideoPlayer::shared()->screen();
    auto container = player->playerContainerView();
    ASSERT_TRUE(container);
    player->presentation().assignState(stateOfVC::minimized);
    container->playURL("file://" + kit::testing::makeColourVideo("keys.mp4", 64, 36, { { 0, 0xFFFF0000 } }, 30));
    // Waits for playing, not just ready: with the rate already at 0, the first pause check would
    // pass without the key doing anything.
    ASSERT_TRUE(runUntilDone([&] {
        runFor(0.1);
        return container->playerView()->isPlaying();
    }));
    auto press = [&](kit::RemoteControlEvent::Subtype key) {
        appDelegate().tabbarVC()->remoteControlReceived({ kit::RemoteControlEvent::RemoteControl, key });
        runFor(0.1);
        return container->playerView()->player()->rate();
    };
    // The second round starts from the state the first one left, so a key that works just once is
    // caught.
    for (int round = 1; round <= 2; ++round) {
        EXPECT_EQ(press(kit::RemoteControlEvent::Pause), 0) << "pause, round " << round;
        EXPECT_NE(press(kit::RemoteControlEvent::Play), 0) << "play, round " << round;
    }

    VideoItem first, second;
    first.videoId = "first";
    second.videoId = "second";
    // The queue gets the list and the player gets the current item, so next is resolved from
    // "first". The rate returned by press is ignored here, since the new item is known by its
    // videoId.
    player->queue().setVideoItems({ first, second });
    player->setCurrentItem(first);
    press(kit::RemoteControlEvent::NextTrack);
    ASSERT_TRUE(player->currentItem());
    EXPECT_EQ(player->currentItem()->videoId, "second");
}

// The radio list hands its media keys to the common audio handling: while
// the video is minimized, pause, play and next act on the video, and play
// undoes the key's own pause.
TEST_F(NavigationTest, MediaKeysOnTheRadioListPlayPauseAndSkipTheMinimizedVideo)
{
    ShellHooks::install();
    auto host = appDelegate().navigationVC();
    host->setupPlayerView();
    auto player = VideoPlayer::shared()->screen();
    auto container = player->playerContainerView();
    ASSERT_TRUE(container);
    player->presentation().assignState(stateOfVC::minimized);
    container->playURL("file://" + kit::testing::makeColourVideo("radiokeys.mp4", 64, 36, { { 0, 0xFF0000FF } }, 30));
    ASSERT_TRUE(runUntilDone([&] {
        runFor(0.1);
        return container->playerView()->isPlaying();
    }));
    // The controller is called directly and is not put in the window, so the keys are handled
    // without its view on screen.
    auto radio = std::make_shared<RadioCategoryViewController>();
    auto press = [&](kit::RemoteControlEvent::Subtype key) {
        radio->remoteControlReceived({ kit::RemoteControlEvent::RemoteControl, key });
        runFor(0.1);
        return container->playerView()->player()->rate();
    };
    for (int round = 1; round <= 2; ++round) {
        EXPECT_EQ(press(kit::RemoteControlEvent::Pause), 0) << "pause, round " << round;
        // The key's pause also raises the forced-pause flag, and play must clear it; the rate
        // alone would not show a flag left standing.
        EXPECT_TRUE(container->isForcePaused());
        EXPECT_NE(press(kit::RemoteControlEvent::Play), 0) << "play, round " << round;
        EXPECT_FALSE(container->isForcePaused());
    }

    VideoItem first, second;
    first.videoId = "first";
    second.videoId = "second";
    player->queue().setVideoItems({ first, second });
    player->setCurrentItem(first);
    press(kit::RemoteControlEvent::NextTrack);
    ASSERT_TRUE(player->currentItem());
    EXPECT_EQ(player->currentItem()->videoId, "second");
}

namespace {

// The index feeds the id, both team names and fs_A, so matches differ: 2 gives "m2", "Home 2",
// "Away 2" and "2", with fs_B fixed at "0".
Match cornerTestMatch(int index)
{
    Match match;
    match.matchId = "m" + std::to_string(index);
    match.leagueName = "Premier League";
    match.status = "Played";
    match.team_A_name = "Home " + std::to_string(index);
    match.team_B_name = "Away " + std::to_string(index);
    match.fs_A = std::to_string(index);
    match.fs_B = "0";
    return match;
}

} // namespace

// The minimized player never hides a screen's main buttons: over the score
// video maker, the slide show's Next opens the maker and "Make Video" starts
// the video, on every device, while the player stays minimized; a tap just
// below its picture reaches the screen too.
TEST_F(NavigationTest, TheMinimizedPlayerLeavesTheScoreVideoButtonsTheirTaps)
{
    const std::pair<const char*, kit::DeviceProfile> devices[] = {
        { "phone", kit::DeviceProfile::phone() },
        { "notch", kit::DeviceProfile::notchPhone() },
        { "pad", kit::DeviceProfile::pad() },
    };
    const auto clip = kit::testing::makeColourVideo("corner.mp4", 64, 36, { { 0, 0xFF00FF00 } }, 30);
    for (const auto& [name, profile] : devices) {
        SCOPED_TRACE(name);
        // Reset first, then the profile, because useProfile gives the new window to the delegate
        // current at that moment. The hooks are installed again after each reset.
        AppDelegate::resetShared();
        useProfile(profile);
        ShellHooks::install();
        MatchSlideShowVC::registerScene();
        auto slides = kit::Storyboard(MatchSlideShowVC::storyboardName).instantiate<MatchSlideShowVC>(MatchSlideShowVC::identifier);
        ASSERT_TRUE(slides);
        auto navigation = kit::NavigationController::withRoot(slides);
        navigation->setNavigationBarHidden(true);
        window->setRootViewController(navigation);
        // Starting the ads puts the banner in the window and the player view is set up after it,
        // so the buttons are tried with both overlays present.
        appDelegate().startup().startAds();
        auto host = appDelegate().navigationVC();
        host->setupPlayerView();
        auto player = VideoPlayer::shared()->screen();
        auto container = player->playerContainerView();
        ASSERT_TRUE(container);
        container->playURL("file://" + clip);
        ASSERT_TRUE(runUntilDone([&] {
            runFor(0.1);
            return container->playerView()->isReadyToPlay();
        }));
        player->presentation().minimizePlayer();
        // Two matches give the maker two slides to draw, the number the wait on imageItems below
        // counts on.
        slides->matchItems = { cornerTestMatch(1), cornerTestMatch(2) };
        slides->reloadListState();
        runFor(1);
        ASSERT_EQ(player->state(), stateOfVC::minimized);

        // Just under the picture, where the player's box still reaches.
        const kit::Rect picture = container->convert(container->bounds(), nullptr);
        // Ten points under the picture is still inside the player's box, which on the phone
        // reaches 50 points below it. Finding no view there is fine; the check fails only when the
        // view hit belongs to the player.
        auto below = window->hitTest({ picture.midX(), picture.maxY() + 10 });
        EXPECT_FALSE(below && below->isDescendant(host->playerView().get())) << "the strip under the picture lets taps through";

        ASSERT_TRUE(kit::testing::tap(*slides->btnNext())) << "Next takes its tap";
        runFor(1);
        // The cast gives null while the slide show is still on top, so one check covers the tap's
        // effect and the kind of screen opened.
        auto maker = std::dynamic_pointer_cast<MakeScoreVideoVC>(navigation->topViewController());
        ASSERT_TRUE(maker) << "Next opened the maker";
        ASSERT_TRUE(runUntilDone([&] {
            runFor(0.5);
            auto make = maker->btnPlayVideo();
            return make && !make->isHidden() && maker->imageItems().size() == 2;
        })) << "the slides are drawn";
        // The slide on screen may show smaller; the video's slides keep the full size.
        const double fullWidth = std::min(window->bounds().width(), 720.0);
        EXPECT_GE(maker->matchView()->frame().width(), 160);
        EXPECT_GE(maker->imageItems().front()->pixelWidth(), fullWidth);
        ASSERT_TRUE(kit::testing::tap(*maker->btnPlayVideo())) << "\"Make Video\" takes its tap";
        // No time is run after the tap, so the message must be set by the tap itself.
        EXPECT_EQ(maker->lblMessage()->text(), "Exporting Video...");
        EXPECT_EQ(player->state(), stateOfVC::minimized);
        // The generator is shared between rounds, so this device's export has to end before the
        // next round starts its own.
        EXPECT_TRUE(runUntilDone([] { return !VideoGenerator::shared().isGenerating(); }));
        runFor(0.1);
        // Closed while this round's delegate and window are still in place, with a second for the
        // move to end before the next reset.
        player->closePlayer();
        runFor(1);
    }
}
