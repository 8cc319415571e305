// Interstitials: the show gate, loading under the request cap, and what the
// ad's life cycle does to the players and overlays around it.
#include "App/AppDelegate.h"

#include "App/CustomNavigationViewController.h"
#include "App/SmartBannerAdView.h"
#include "Audio/AudioPlayer.h"
#include "Audio/AudioPlayerViewController.h"
#include "Core/AnaEvent.h"
#include "Core/AnalyticsActions.h"
#include "Core/CMSConfig.h"
#include "Core/Utils.h"
#include "Video/PlayerContainerView.h"
#include "Video/PlayerViewController.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/UserDefaults.h"
#include "kit/services/InterstitialAd.h"
#include "kit/ui/Window.h"

#include <iostream>

namespace {

constexpr const char* hasShowInitAppKey = "hasShowInitApp";
// Requests that may go out until one of them brings an ad.
constexpr int maximumRequestsWithoutAd = 3;
constexpr const char* playerUpdateStatusNotify = "PlayerUpdateStatusNotify";

// Hands the ad's callbacks to the app delegate that owns this listener; the
// ad holds it weakly, so nothing arrives once the app delegate is gone.
class InterstitialListener final : public kit::InterstitialAdDelegate {
public:
    explicit InterstitialListener(AppDelegate& owner) : m_owner(owner) { }

    void interstitialDidReceiveAd(kit::InterstitialAd&) override { m_owner.interstitialDidReceive(); }
    void interstitialWillPresentScreen(kit::InterstitialAd&) override { m_owner.interstitialWillPresent(); }
    void interstitialDidDismissScreen(kit::InterstitialAd&) override { m_owner.interstitialDidDismiss(); }
    void interstitialDidFailToPresentScreen(kit::InterstitialAd&) override { m_owner.interstitialDidFail(); }

private:
    AppDelegate& m_owner;
};

bool isPlayerOnScreen(const PlayerViewController& player)
{
    return player.state() == stateOfVC::minimized || player.state() == stateOfVC::fullScreen;
}

} // namespace

void AppDelegate::showInterstitialIfNeeded()
{
    const auto& admob = CMSConfig::settings().admob;
    if (!admob.isEnableInterstitial)
        return;
    const double counter = Utils::numberValue(Utils::interstitialCounterKey);
    const bool playingInBackground = playerVC()->background().isPlayingInBGMode();

    if (!playingInBackground && counter >= static_cast<double>(admob.frequencyShowInterstitial) && !isMenuOpening) {
        if (!interstitalAdShowTime) {
            showInterstitial();
            return;
        }
        if (Utils::minutesBetween(*interstitalAdShowTime, kit::Date::now()) < admob.minTimeToShowInterstitial) {
            // The counter stays high, so the next call checks the time again.
            AnaEvent::logEvent(AnalyticsActions::interstitialSkippedShow);
            return;
        }
        AnaEvent::logEvent(AnalyticsActions::interstitialMeetTime);
        showInterstitial();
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
    showInterstitial();
}

void AppDelegate::showInterstitial()
{
    if (!CMSConfig::settings().admob.isEnableInterstitial)
        return;
    if (!interstitialAd || !interstitialAd->isReady()) {
        loadInterstitial();
        return;
    }
    auto top = topViewController();
    if (!top)
        return;
    // Keep the ad alive through its own callbacks, which may replace it.
    auto ad = interstitialAd;
    ad->present(top);
    AnaEvent::logEvent(AnalyticsActions::interstitalShowTopVC);
}

void AppDelegate::loadInterstitial()
{
    if (numberRequestFullAd >= maximumRequestsWithoutAd) {
        ++numberRequestFullAd;
        return;
    }
    if (!m_interstitialListener)
        m_interstitialListener = std::make_shared<InterstitialListener>(*this);
    interstitialAd = kit::InterstitialAd::create(CMSConfig::settings().admob.interstitialID);
    interstitialAd->setDelegate(m_interstitialListener);
    interstitialAd->load(kit::AdRequest {});
    ++numberRequestFullAd;
}

void AppDelegate::interstitialDidReceive()
{
    std::cout << "interstitialDidReceiveAd\n";
    numberRequestFullAd = 0;
}

void AppDelegate::interstitialWillPresent()
{
    std::cout << "interstitialWillPresentScreen\n";
    playerVC()->setShowingVideoAds(true);
    coverPlayersForAd();
    auto& defaults = kit::UserDefaults::standard();
    defaults.setObject(Utils::interstitialCounterKey, 1);
    defaults.synchronize();
}

void AppDelegate::interstitialDidDismiss()
{
    playerVC()->setShowingVideoAds(false);
    restorePlayersAfterAd();
    interstitialAd.reset();
    loadInterstitial();
    isShowingFullAd = false;
    setBannerHidden(!CMSConfig::settings().admob.isEnableBanner);
    interstitalAdShowTime = kit::Date::now();
    restoreAudioAfterAd();
    AnaEvent::logEvent(AnalyticsActions::interstitialDismiss);
}

void AppDelegate::interstitialDidFail()
{
    restorePlayersAfterFailedAd();
    interstitialAd.reset();
    isShowingFullAd = false;
    loadInterstitial();
    setBannerHidden(!CMSConfig::settings().admob.isEnableBanner);
    AnaEvent::logEvent(AnalyticsActions::interstitialFail);
}

std::shared_ptr<SmartBannerAdView> AppDelegate::smartBannerAdView()
{
    if (!m_smartBannerAdView)
        m_smartBannerAdView = std::make_shared<SmartBannerAdView>(kit::Rect {});
    return m_smartBannerAdView;
}

// The floating player's view in the window, when both exist.
namespace {
const kit::View* floatingPlayerView(AppDelegate& app)
{
    if (!app.window)
        return nullptr;
    return app.navigationVC()->playerView().get();
}
}

void AppDelegate::coverPlayersForAd()
{
    auto player = playerVC();
    if (isPlayerOnScreen(*player)) {
        if (auto view = floatingPlayerView(*this))
            window->sendSubviewToBack(view);
        player->pauseVideo();
    }
    isShowingFullAd = true;
    setBannerHidden(true);
    hideMiniPlayer();
}

void AppDelegate::restorePlayersAfterAd()
{
    auto player = playerVC();
    if (!isPlayerOnScreen(*player))
        return;
    auto container = player->playerContainerView();
    if (container)
        container->hideControls();
    if (auto view = floatingPlayerView(*this))
        window->bringSubviewToFront(view);
    if (container) {
        // The ad paused the video (or kept a video that became ready meanwhile from starting).
        container->isForcePaused = false;
        container->play();
        player->setupAudioSession();
    }
    if (player->state() == stateOfVC::fullScreen) {
        setTabbarVisible(false);
        kit::NotificationCenter::defaultCenter().post(playerUpdateStatusNotify);
    }
}

void AppDelegate::restorePlayersAfterFailedAd()
{
    auto player = playerVC();
    if (!isPlayerOnScreen(*player))
        return;
    if (auto view = floatingPlayerView(*this))
        window->bringSubviewToFront(view);
    if (auto container = player->playerContainerView()) {
        container->isForcePaused = false;
        container->play();
    }
}

void AppDelegate::restoreAudioAfterAd()
{
    if (std::dynamic_pointer_cast<AudioPlayerViewController>(topViewController())) {
        // Through the shared player, which keeps audio paused while a video is on screen.
        AudioPlayer::shared().play();
        return;
    }
    showMiniPlayer();
}
