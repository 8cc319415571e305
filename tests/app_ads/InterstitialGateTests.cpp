// The interstitial gate, the request cap and the ad's life cycle.
#include "AdsTestSupport.h"
#include "App/InterstitialController.h"
#include "MediaFixtures.h"

#include "App/BannerAdView.h"
#include "App/CustomTabbarController.h"
#include "Audio/AudioMiniPlayerView.h"
#include "Audio/AudioPlaybackModel.h"
#include "Audio/AudioPlayer.h"
#include "Audio/AudioPlayerViewController.h"
#include "Core/CMSConfig.h"
#include "Core/Utils.h"
#include "Video/PlayerContainerView.h"
#include "Video/PlayerControlsView.h"
#include "Video/PlayerView.h"
#include "Video/PlayerViewController.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/UserDefaults.h"
#include "kit/playback/Player.h"
#include "kit/services/AdScreenViewController.h"
#include "kit/services/InterstitialAd.h"
#include "kit/services/MobileAds.h"
#include "kit/ui/Nib.h"
#include "Video/VideoPlayer.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {
constexpr const char* hasShowInitApp = "hasShowInitApp";
// 2026-12-14 10:00:00 UTC.
constexpr double tenOClock = 1797242400;
}

// The tests drive the gate through three stored values: the launch flag, the counter and the time
// of the last show. A test that sets the flag to "1" skips the first-launch attempt and meets the
// ordinary rules.
class InterstitialGateTest : public AdsTest {
protected:
    // Requests an ad and lets the network answer.
    void loadAd()
    {
        // Loading only sends the request. The answer comes after the network's delay, so the
        // simulated time has to run that long before the ad can be ready.
        appDelegate().interstitials().load();
        runFor(kit::MobileAds::shared().loadDelay());
    }
    bool adOnScreen() const { return appDelegate().interstitials().ad() && appDelegate().interstitials().ad()->screen(); }
    // Taps the ad's close button and lets the dismissal finish.
    void closeAd()
    {
        // Both the ad and its screen are dereferenced unchecked, so call this only after
        // adOnScreen() was true.
        appDelegate().interstitials().ad()->screen()->onClose();
        runFor(1);
    }
    // A flag that was never written reads as an empty string, which is how the tests tell an
    // unused first attempt from a used one.
    std::string initAppFlag() const { return kit::UserDefaults::standard().stringForKey(hasShowInitApp).value_or(""); }
};

TEST_F(InterstitialGateTest, FreshInstallWithAReadyAdShowsItAtTheFirstGateCall)
{
    showScreen();
    loadAd();
    ASSERT_TRUE(appDelegate().interstitials().ad()->isReady());

    appDelegate().interstitials().showIfNeeded();
    EXPECT_TRUE(adOnScreen());
    EXPECT_EQ(initAppFlag(), "1");
    EXPECT_TRUE(appDelegate().interstitials().isShowing());
    EXPECT_TRUE(VideoPlayer::shared()->screen()->isShowingVideoAds());
    // Counted to 2 by the gate, then back to 1 as the ad presents.
    EXPECT_EQ(counter(), 1);
    EXPECT_EQ(countAction("Interstitalshowtopvc"), 1);
}

// The first gate call uses up the launch attempt even though no ad is ready. The second call finds
// a ready ad but only counts, so the counter goes to 2 and then 3.
TEST_F(InterstitialGateTest, AnEarlyAdNotLoadedInTimeIsNeverTriedAgain)
{
    showScreen();
    appDelegate().interstitials().showIfNeeded();
    EXPECT_EQ(initAppFlag(), "1");
    EXPECT_FALSE(adOnScreen());
    // The attempt asked for an ad, which is ready now.
    runFor(kit::MobileAds::shared().loadDelay());
    ASSERT_TRUE(appDelegate().interstitials().ad() && appDelegate().interstitials().ad()->isReady());

    appDelegate().interstitials().showIfNeeded();
    EXPECT_FALSE(adOnScreen());
    EXPECT_EQ(counter(), 3);
}

// The gate counts clock minutes begun since the last show, not full minutes passed. From 09:58:30
// to 10:00:30 the boundaries 09:59 and 10:00 are crossed, and two are too few. At 10:01:00 the
// third is crossed and the ad shows, although only 150 seconds have gone by.
TEST_F(InterstitialGateTest, SpacingAfterADismissalCountsMinuteBoundaries)
{
    clock->set(tenOClock + 30);
    showScreen();
    loadAd();
    kit::UserDefaults::standard().setString(hasShowInitApp, "1");
    appDelegate().interstitials().setShowTime(kit::Date::fromSeconds(tenOClock - 90)); // 09:58:30: two boundaries ago
    // High enough that the counter does not hold the ad back, which leaves the spacing to decide.
    setCounter(5);

    appDelegate().interstitials().showIfNeeded();
    EXPECT_EQ(countAction("interstitial-skipped-show"), 1);
    EXPECT_FALSE(adOnScreen());
    // A call refused for its spacing adds nothing to the counter.
    EXPECT_EQ(counter(), 5);

    clock->set(tenOClock + 60);
    appDelegate().interstitials().showIfNeeded();
    EXPECT_EQ(countAction("interstitial-meet-time"), 1);
    EXPECT_TRUE(adOnScreen());
}

TEST_F(InterstitialGateTest, MinutesBetweenCountsTheBoundaryCrossed)
{
    // One second apart but across a boundary gives 1, while the 59 seconds of the next check stay
    // inside one minute and give 0.
    EXPECT_EQ(Utils::minutesBetween(kit::Date::fromSeconds(tenOClock + 59), kit::Date::fromSeconds(tenOClock + 60)), 1);
    EXPECT_EQ(Utils::minutesBetween(kit::Date::fromSeconds(tenOClock), kit::Date::fromSeconds(tenOClock + 59)), 0);
}

TEST_F(InterstitialGateTest, TheSideMenuAndBackgroundPlayOnlyCount)
{
    showScreen();
    loadAd();
    kit::UserDefaults::standard().setString(hasShowInitApp, "1");
    // The ad is loaded and the counter is high enough for a show, so only the open menu, and later
    // the background play, can stop it. Each blocked call still adds one: 5, 6, 7.
    setCounter(5);

    appDelegate().interstitials().setMenuOpening(true);
    appDelegate().interstitials().showIfNeeded();
    EXPECT_EQ(counter(), 6);
    EXPECT_FALSE(adOnScreen());

    // The menu is closed again so that the background play alone blocks the second call.
    appDelegate().interstitials().setMenuOpening(false);
    VideoPlayer::shared()->screen()->background().setPlayingInBGModeForTesting(true);
    appDelegate().interstitials().showIfNeeded();
    EXPECT_EQ(counter(), 7);
    EXPECT_FALSE(adOnScreen());
}

TEST_F(InterstitialGateTest, SwitchedOffTheGateDoesNothingAndStartAdsRequestsNothing)
{
    // The network's request count covers banners and interstitials alike, so both are switched off
    // before expecting zero.
    CMSConfig::settings().admob.isEnableInterstitial = false;
    CMSConfig::settings().admob.isEnableBanner = false;
    showScreen();
    appDelegate().startup().startAds();
    appDelegate().interstitials().showIfNeeded();
    // Reads the raw stored object, because only a missing value proves that the gate never wrote
    // the counter.
    EXPECT_EQ(kit::UserDefaults::standard().object(Utils::interstitialCounterKey), std::nullopt);
    EXPECT_EQ(initAppFlag(), "");
    EXPECT_EQ(kit::MobileAds::shared().requestCount(), 0);
}

TEST_F(InterstitialGateTest, TheFourthLoadWithoutAnAdSendsNoRequest)
{
    auto& ads = kit::MobileAds::shared();
    // No request is ever filled, so nothing resets the controller's count between the loads.
    ads.setFillPolicy(kit::MobileAds::Fill::Never);
    for (int load = 0; load < 4; ++load) {
        appDelegate().interstitials().load();
        // Lets the refusal arrive before the next load starts.
        runFor(ads.loadDelay());
    }
    EXPECT_EQ(ads.requestCount(), 3);
    // The controller counts the blocked load as well: its count reaches 4 while the network has
    // seen only 3 requests.
    EXPECT_EQ(appDelegate().interstitials().requestCount(), 4);
}

TEST_F(InterstitialGateTest, AReceivedAdReopensTheCap)
{
    auto& ads = kit::MobileAds::shared();
    // The first two requests come back empty and the third brings an ad, which sets the
    // controller's count back to 0. The fourth load therefore reaches the network, where three
    // failures in a row would have blocked it.
    ads.setFillPolicy(kit::MobileAds::Fill::EveryNth, 3);
    for (int load = 0; load < 3; ++load) {
        appDelegate().interstitials().load();
        runFor(ads.loadDelay());
    }
    EXPECT_EQ(appDelegate().interstitials().requestCount(), 0);
    appDelegate().interstitials().load();
    EXPECT_EQ(ads.requestCount(), 4);
}

TEST_F(InterstitialGateTest, ADismissalRestoresThePlayersAndRequestsTheNextAd)
{
    clock->set(tenOClock);
    showScreen();
    loadAd();
    appDelegate().interstitials().showIfNeeded();
    ASSERT_TRUE(adOnScreen());
    // Taken while the ad is up, so that the request made by the dismissal shows as exactly one
    // more.
    const int requests = kit::MobileAds::shared().requestCount();

    // Moving the clock on separates the dismissal from the presentation: a show time of at least
    // 10:00:20 cannot have been taken when the ad came up.
    clock->set(tenOClock + 20);
    closeAd();
    EXPECT_FALSE(appDelegate().interstitials().isShowing());
    EXPECT_FALSE(VideoPlayer::shared()->screen()->isShowingVideoAds());
    // The show time is optional and dereferenced on the next line, so the test stops here when it
    // is missing.
    ASSERT_TRUE(appDelegate().interstitials().showTime());
    EXPECT_GE(appDelegate().interstitials().showTime()->secondsSince1970, tenOClock + 20);
    EXPECT_EQ(kit::MobileAds::shared().requestCount(), requests + 1);
    EXPECT_EQ(countAction("InterstitialDismiss"), 1);
    EXPECT_EQ(counter(), 1);
}

TEST_F(InterstitialGateTest, AFailureToPresentKeepsTheCounterAndTheShowTime)
{
    showScreen();
    loadAd();
    kit::UserDefaults::standard().setString(hasShowInitApp, "1");
    kit::MobileAds::shared().setPresentFails(true);
    // A presented ad would bring this down to 1, so finding 5 at the end shows that the failed
    // attempt did not use it up.
    setCounter(5);
    appDelegate().interstitials().showIfNeeded();
    // Gives the failure time to be reported, yet is short enough that the replacement ad is still
    // loading at the last check.
    runFor(0.1);
    EXPECT_EQ(countAction("InterstitialFail"), 1);
    EXPECT_FALSE(appDelegate().interstitials().isShowing());
    EXPECT_EQ(counter(), 5);
    EXPECT_FALSE(appDelegate().interstitials().showTime());
    // A new request is on its way.
    EXPECT_TRUE(appDelegate().interstitials().ad());
    EXPECT_FALSE(appDelegate().interstitials().ad()->isReady());
}

namespace {
// Counts the pause requests instead of carrying them out; the base class's pauseVideo is not
// called.
class RecordingPlayer final : public PlayerViewController {
public:
    void pauseVideo() override { ++pauses; }
    int pauses = 0;
};
}

TEST_F(InterstitialGateTest, AnAdOverAFullScreenVideoHidesTheOverlaysAndKeepsTheTabBarHiddenAfter)
{
    // The recording factory has to be in place before the shared player's screen is first asked
    // for, since that is when the screen gets made.
    kit::Nib::registerController(PlayerViewController::nibName, [] { return std::make_shared<RecordingPlayer>(); });
    auto screen = showScreen();
    appDelegate().setWindow(window);
    window->makeKey();
    auto player = std::dynamic_pointer_cast<RecordingPlayer>(VideoPlayer::shared()->screen());
    // The ordinary factory goes back before the assertion, so a failed cast cannot end the test
    // with the recording one still registered.
    kit::Nib::registerController(PlayerViewController::nibName, [] { return std::make_shared<PlayerViewController>(); });
    ASSERT_TRUE(player);
    // The full-screen state is what keeps the tab bar hidden once the ad has gone.
    player->presentation().assignState(stateOfVC::fullScreen);
    loadAd();
    int updates = 0;
    auto token = kit::NotificationCenter::defaultCenter().addObserver(
        "PlayerUpdateStatusNotify", [&](const kit::Notification&) { ++updates; });

    // Calls show() directly, so the launch flag, the counter and the spacing need no preparation.
    appDelegate().interstitials().show();
    ASSERT_TRUE(adOnScreen());
    EXPECT_TRUE(player->isShowingVideoAds());
    EXPECT_EQ(player->pauses, 1);
    EXPECT_TRUE(appDelegate().overlays().bannerAdView()->isHidden());
    // The banner stays hidden whatever asks for it while the ad covers the screen.
    appDelegate().overlays().setBannerHidden(false);
    EXPECT_TRUE(appDelegate().overlays().bannerAdView()->isHidden());

    closeAd();
    EXPECT_FALSE(player->isShowingVideoAds());
    EXPECT_TRUE(appDelegate().tabbarVC()->isTabBarHidden());
    // One status update is posted over the whole coming and going of the ad.
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(appDelegate().overlays().bannerAdView()->isHidden());
}

TEST_F(InterstitialGateTest, AnAdDismissedOverTheAudioScreenResumesTheAudio)
{
    auto screen = showScreen();
    appDelegate().setWindow(window);
    window->makeKey();
    auto audio = kit::Player::make();
    AudioPlayer::shared().player = audio;
    loadAd();
    auto audioScreen = appDelegate().audioHandOver().audioPlayerVC();
    screen->present(audioScreen, false);
    runFor(1);
    // The audio screen must be on top before the ad covers it, because the test is about what the
    // dismissal finds underneath.
    ASSERT_EQ(AppDelegate::topViewController(), audioScreen);

    appDelegate().interstitials().show();
    runFor(1);
    ASSERT_TRUE(adOnScreen());
    // Pausing by hand under the ad means that a rate other than 0 afterwards can only come from
    // the dismissal.
    audio->pause();
    closeAd();
    EXPECT_NE(audio->rate(), 0);
    AudioPlayer::shared().player = nullptr;
}

// The same steps as the test before, except that a video is on screen when the ad closes. Even a
// minimized one counts as shown, and the audio then stays at rate 0.
TEST_F(InterstitialGateTest, AnAdDismissedOverTheAudioScreenKeepsAudioPausedWhileAVideoIsShown)
{
    kit::Nib::registerController(PlayerViewController::nibName, [] { return std::make_shared<RecordingPlayer>(); });
    auto screen = showScreen();
    appDelegate().setWindow(window);
    window->makeKey();
    auto video = std::dynamic_pointer_cast<RecordingPlayer>(VideoPlayer::shared()->screen());
    kit::Nib::registerController(PlayerViewController::nibName, [] { return std::make_shared<PlayerViewController>(); });
    ASSERT_TRUE(video);
    auto audio = kit::Player::make();
    AudioPlayer::shared().player = audio;
    loadAd();
    auto audioScreen = appDelegate().audioHandOver().audioPlayerVC();
    screen->present(audioScreen, false);
    runFor(1);
    ASSERT_EQ(AppDelegate::topViewController(), audioScreen);

    appDelegate().interstitials().show();
    runFor(1);
    ASSERT_TRUE(adOnScreen());
    audio->pause();
    // A video is minimized on screen when the ad closes.
    video->presentation().assignState(stateOfVC::minimized);
    closeAd();
    EXPECT_EQ(audio->rate(), 0) << "audio does not play over a shown video";
    // The audio player is shared by the whole process, so the test takes its own player out again.
    AudioPlayer::shared().player = nullptr;
}

// The first video after the launch ad: it became ready while the ad covered
// it, so it could not start then; it starts once the ad is closed.
TEST_F(InterstitialGateTest, AVideoThatBecameReadyUnderTheAdPlaysOnceTheAdIsClosed)
{
    auto screen = showScreen();
    appDelegate().setWindow(window);
    window->makeKey();
    auto player = VideoPlayer::shared()->screen();
    // The container view belongs to the player screen's view, so that view is loaded before the
    // container is asked for.
    player->loadViewIfNeeded();
    auto container = player->playerContainerView();
    ASSERT_TRUE(container);
    player->presentation().assignState(stateOfVC::fullScreen);
    loadAd();
    appDelegate().interstitials().show();
    ASSERT_TRUE(adOnScreen());

    // Playback is requested only once the ad is up, so the video becomes ready while it is
    // covered.
    container->playURL("file://" + kit::testing::makeColourVideo("under.mp4", 64, 36, { { 0, 0xFFFF0000 } }, 10));
    ASSERT_TRUE(runUntilDone([&] {
        runFor(0.1);
        return container->playerView()->isReadyToPlay();
    }));
    // Readiness alone would not show a wrong start, so the player gets another second in which it
    // could begin.
    runFor(1);
    EXPECT_FALSE(container->playerView()->isPlaying()) << "not under the ad";

    closeAd();
    EXPECT_TRUE(container->playerView()->isPlaying());
    // The button is checked apart from the playback, since it has to switch to its pause picture
    // along with it.
    EXPECT_TRUE(container->playerControl()->showsPauseImage());
}

// Before any video was played the player screen is not there to pause,
// hide or bring back: an ad coming and going (with a channel in the mini
// bar, which the ad hides and brings back), a gate that only counts, an ad
// that cannot present and the audio player opening all leave it unmade.
class NoVideoYetTest : public InterstitialGateTest, public ::testing::WithParamInterface<std::string> { };

TEST_P(NoVideoYetTest, AdsAndAudioLeaveThePlayerUnmade)
{
    // The flows are looked up by the test's parameter. A failed ASSERT inside one returns only
    // from that lambda, so the check after the call still runs.
    const std::map<std::string, std::function<void()>> flows = {
        { "AdShownAndClosed",
            [this] {
                loadAd();
                appDelegate().interstitials().showIfNeeded();
                ASSERT_TRUE(adOnScreen());
                EXPECT_TRUE(appDelegate().audioHandOver().miniPlayerView()->isHidden()) << "the ad hides the mini bar";
                closeAd();
                ASSERT_FALSE(adOnScreen());
                EXPECT_FALSE(appDelegate().audioHandOver().miniPlayerView()->isHidden()) << "and brings it back";
            } },
        { "GateOnlyCounts",
            [this] {
                // With the launch attempt marked as used and no ad loaded, this call can do no
                // more than count.
                kit::UserDefaults::standard().setString(hasShowInitApp, "1");
                const double before = counter();
                appDelegate().interstitials().showIfNeeded();
                EXPECT_EQ(counter(), before + 1);
                EXPECT_FALSE(adOnScreen());
            } },
        { "AdCannotPresent",
            [this] {
                loadAd();
                kit::MobileAds::shared().setPresentFails(true);
                appDelegate().interstitials().show();
                runFor(0.1);
                EXPECT_EQ(countAction("InterstitialFail"), 1);
            } },
        { "AudioPlayerOpens",
            [this] {
                RadioItem one;
                one.channelName = "Radio One";
                appDelegate().audioHandOver().presentRadioPlayer(one, { one }, 0);
                runFor(1);
                EXPECT_EQ(AppDelegate::topViewController(), appDelegate().audioHandOver().audioPlayerVC());
            } },
    };
    showScreen();
    appDelegate().setWindow(window);
    window->makeKey();
    RadioItem channel;
    channel.channelName = "Radio Two";
    // Every flow starts with a channel in a visible mini bar; without it the ad would have nothing
    // to hide and bring back.
    AudioPlaybackModel::shared().setNowPlaying(channel, AudioPlaybackModel::Player::MiniBar);
    appDelegate().audioHandOver().miniPlayerView()->setPlayingChannel(channel);
    appDelegate().audioHandOver().showMiniPlayer();
    ASSERT_FALSE(appDelegate().audioHandOver().miniPlayerView()->isHidden());
    // screenIfMade() looks without creating, whereas screen() would make the very object whose
    // absence is being tested.
    ASSERT_FALSE(VideoPlayer::shared()->screenIfMade());

    // A name that is not in the table makes at() throw, which fails the test instead of passing it
    // without running a flow.
    flows.at(GetParam())();
    EXPECT_FALSE(VideoPlayer::shared()->screenIfMade()) << "the player screen was made";
}

// These names must match the keys of the flow table exactly.
INSTANTIATE_TEST_SUITE_P(Flows, NoVideoYetTest,
    ::testing::Values("AdShownAndClosed", "GateOnlyCounts", "AdCannotPresent", "AudioPlayerOpens"));
