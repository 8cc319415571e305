#include "App/InterstitialController.h"

#include "App/AppDelegate.h"
#include "App/AudioHandOver.h"
#include "App/WindowOverlays.h"

#include "App/CustomNavigationViewController.h"
#include "App/SmartBannerAdView.h"
#include "Audio/AudioPlayer.h"
#include "Audio/AudioPlayerViewController.h"
#include "Core/AnaEvent.h"
#include "Core/AnalyticsActions.h"
#include "Core/CMSConfig.h"
#include "Core/Utils.h"
#include "Video/VideoPlayer.h"
#include "Views/FrontPlacement.h"
#include "kit/base/Checks.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/UserDefaults.h"
#include "kit/services/InterstitialAd.h"
#include "kit/ui/Window.h"
#include "kit/base/Log.h"


namespace {

constexpr const char* hasShowInitAppKey = "hasShowInitApp";
// Requests that may go out until one of them brings an ad.
constexpr int maximumRequestsWithoutAd = 3;
constexpr const char* playerUpdateStatusNotify = "PlayerUpdateStatusNotify";

// Hands the ad's callbacks to the controller that owns this listener; the
// ad holds it weakly, so nothing arrives once the controller is gone.
class InterstitialListener final : public kit::InterstitialAdDelegate {
public:
    explicit InterstitialListener(InterstitialController& owner) : m_owner(owner) { }

    void interstitialDidReceiveAd(kit::InterstitialAd&) override { m_owner.didReceive(); }
    void interstitialWillPresentScreen(kit::InterstitialAd&) override { m_owner.willPresent(); }
    void interstitialDidDismissScreen(kit::InterstitialAd&) override { m_owner.didDismiss(); }
    void interstitialDidFailToPresentScreen(kit::InterstitialAd&) override { m_owner.didFail(); }

private:
    InterstitialController& m_owner;
};

// The floating player's view in the window, when both exist.
kit::View* floatingPlayerView(AppDelegate& app)
{
    if (!app.window())
        return nullptr;
    return app.navigationVC()->playerView().get();
}

bool isPlayerOnScreen(const VideoPlayer& player)
{
    return player.state() == stateOfVC::minimized || player.state() == stateOfVC::fullScreen;
}

} // namespace

InterstitialController::InterstitialController(AppDelegate& app, WindowOverlays& overlays, AudioHandOver& audio)
    : m_app(app)
    , m_overlays(overlays)
    , m_audio(audio)
{
}

void InterstitialController::showIfNeeded()
{
    KIT_ASSERT_MAIN_THREAD();
    const auto& admob = CMSConfig::settings().admob;
    if (!admob.isEnableInterstitial)
        return;
    const double counter = Utils::numberValue(Utils::interstitialCounterKey);
    const bool playingInBackground = VideoPlayer::shared()->isPlayingInBackground();

    if (!playingInBackground && counter >= static_cast<double>(admob.frequencyShowInterstitial) && !m_isMenuOpening) {
        if (!m_showTime) {
            show();
            return;
        }
        if (Utils::minutesBetween(*m_showTime, kit::Date::now()) < admob.minTimeToShowInterstitial) {
            // The counter stays high, so the next call checks the time again.
            AnaEvent::logEvent(AnalyticsActions::interstitialSkippedShow);
            return;
        }
        AnaEvent::logEvent(AnalyticsActions::interstitialMeetTime);
        show();
        return;
    }

    Utils::increaseInterstitialCounter();
    // One early ad per installation, attempted whether or not one is loaded.
    if (!admob.isShowInitApp || playingInBackground)
        return;
    auto& defaults = kit::UserDefaults::standard();
    if (defaults.stringForKey(hasShowInitAppKey).value_or("") == "1")
        return;
    defaults.setString(hasShowInitAppKey, "1");
    defaults.synchronize();
    show();
}

void InterstitialController::show()
{
    KIT_ASSERT_MAIN_THREAD();
    if (!CMSConfig::settings().admob.isEnableInterstitial)
        return;
    if (!m_ad || !m_ad->isReady()) {
        load();
        return;
    }
    auto top = AppDelegate::topViewController();
    if (!top)
        return;
    // Keep the ad alive through its own callbacks, which may replace it.
    auto ad = m_ad;
    ad->present(top);
    AnaEvent::logEvent(AnalyticsActions::interstitalShowTopVC);
}

void InterstitialController::load()
{
    KIT_ASSERT_MAIN_THREAD();
    if (m_requests >= maximumRequestsWithoutAd) {
        ++m_requests;
        return;
    }
    if (!m_listener)
        m_listener = std::make_shared<InterstitialListener>(*this);
    m_ad = kit::InterstitialAd::create(CMSConfig::settings().admob.interstitialID);
    m_ad->setDelegate(m_listener);
    m_ad->load(kit::AdRequest {});
    ++m_requests;
}

void InterstitialController::didReceive()
{
    KIT_LOG_INFO() << "interstitialDidReceiveAd";
    m_requests = 0;
}

void InterstitialController::willPresent()
{
    KIT_LOG_INFO() << "interstitialWillPresentScreen";
    VideoPlayer::shared()->setShowingAd(true);
    coverPlayers();
    auto& defaults = kit::UserDefaults::standard();
    defaults.setObject(Utils::interstitialCounterKey, 1);
    defaults.synchronize();
}

void InterstitialController::didDismiss()
{
    VideoPlayer::shared()->setShowingAd(false);
    restorePlayers();
    m_ad.reset();
    load();
    m_showing = false;
    m_overlays.setBannerHidden(!CMSConfig::settings().admob.isEnableBanner);
    m_showTime = kit::Date::now();
    restoreAudio();
    AnaEvent::logEvent(AnalyticsActions::interstitialDismiss);
}

void InterstitialController::didFail()
{
    restorePlayersAfterFailure();
    m_ad.reset();
    m_showing = false;
    load();
    m_overlays.setBannerHidden(!CMSConfig::settings().admob.isEnableBanner);
    AnaEvent::logEvent(AnalyticsActions::interstitialFail);
}


void InterstitialController::coverPlayers()
{
    auto player = VideoPlayer::shared();
    // What was over the player belongs to this ad alone.
    m_screensOverPlayer.reset();
    if (isPlayerOnScreen(*player)) {
        if (auto view = floatingPlayerView(m_app)) {
            m_screensOverPlayer = presentedScreensOver(*view);
            m_app.window()->sendSubviewToBack(view);
        }
        player->pauseForAd();
    }
    m_showing = true;
    m_overlays.setBannerHidden(true);
    m_audio.hideMiniPlayer();
}

void InterstitialController::restorePlayers()
{
    auto player = VideoPlayer::shared();
    if (!isPlayerOnScreen(*player))
        return;
    // In front of the screens, yet under one presented over the player
    // (the playlist chooser opened from its "+").
    bringPlayerBack();
    // The ad paused the video (or kept a video that became ready meanwhile from starting).
    player->resumeAfterAd(true);
    if (player->state() == stateOfVC::fullScreen) {
        m_overlays.setTabbarVisible(false);
        kit::NotificationCenter::defaultCenter().post(playerUpdateStatusNotify);
    }
}

void InterstitialController::bringPlayerBack()
{
    auto over = std::exchange(m_screensOverPlayer, std::nullopt);
    auto view = floatingPlayerView(m_app);
    if (!view)
        return;
    // Behind every screen while the ad showed: back under those that were
    // over it then, not under every screen presented before it came out.
    if (over)
        bringToFrontUnder(*view, *over);
    else
        bringToFrontUnderPresentedScreens(*view);
}

void InterstitialController::restorePlayersAfterFailure()
{
    auto player = VideoPlayer::shared();
    if (!isPlayerOnScreen(*player))
        return;
    bringPlayerBack();
    player->resumeAfterAd(false);
}

void InterstitialController::restoreAudio()
{
    if (std::dynamic_pointer_cast<AudioPlayerViewController>(AppDelegate::topViewController())) {
        // Through the shared player, which keeps audio paused while a video is on screen.
        AudioPlayer::shared().play();
        return;
    }
    m_audio.showMiniPlayer();
}
