// InterstitialController: the app's full-screen ads: the show gate, loading
// under the request cap, and what the ad's life cycle does to the players
// and overlays around it.
//
// The gate counts calls in the user defaults, keeps the minimum minutes
// after the last dismissed ad, never shows over a video playing in
// background mode or the open side menu, and tries one ad early in the
// first run. At most three requests go out until one brings an ad. It
// hides and gives back the banner and the mini bar through their owners.
// The app delegate owns the one instance (interstitials()). Main thread
// only.
#pragma once

#include "kit/base/Date.h"

#include <memory>
#include <optional>
#include <vector>

class AppDelegate;
class AudioHandOver;
class WindowOverlays;
namespace kit {
class InterstitialAd;
class InterstitialAdDelegate;
class View;
}

class InterstitialController {
public:
    InterstitialController(AppDelegate& app, WindowOverlays& overlays, AudioHandOver& audio);

    void showIfNeeded();
    // Shows the loaded ad from the top screen, or requests one.
    void show();
    // Requests an ad unless the request cap is reached.
    void load();

    // The ad's callbacks.
    void didReceive();
    void willPresent();
    void didDismiss();
    void didFail();

    // The ad last requested; none after each dismissal or failure.
    const std::shared_ptr<kit::InterstitialAd>& ad() const { return m_ad; }
    // When the last ad was dismissed; none since launch.
    const std::optional<kit::Date>& showTime() const { return m_showTime; }
    // Another dismissal time, as one at launch or an earlier run left it.
    void setShowTime(std::optional<kit::Date> time) { m_showTime = time; }
    // From the about-to-present callback until the dismissed or failed one.
    bool isShowing() const { return m_showing; }
    // Marks an ad as on screen (or gone) without its callbacks, so the
    // overlays can be checked against one.
    void setShowing(bool showing) { m_showing = showing; }
    // Requests since the last received ad.
    int requestCount() const { return m_requests; }
    // Set by the side menu while it is open; holds ads back.
    bool isMenuOpening() const { return m_isMenuOpening; }
    void setMenuOpening(bool opening) { m_isMenuOpening = opening; }

private:
    void coverPlayers();
    void restorePlayers();
    void restorePlayersAfterFailure();
    // In front of the screens, under those presented over it.
    void bringPlayerBack();
    void restoreAudio();

    AppDelegate& m_app;
    WindowOverlays& m_overlays;
    AudioHandOver& m_audio;
    std::shared_ptr<kit::InterstitialAd> m_ad;
    std::shared_ptr<kit::InterstitialAdDelegate> m_listener;
    std::optional<kit::Date> m_showTime;
    // The screens presented over the player when the ad sent it behind
    // them all; it comes back under those alone.
    std::optional<std::vector<std::weak_ptr<kit::View>>> m_screensOverPlayer;
    bool m_showing = false;
    int m_requests = 0;
    bool m_isMenuOpening = false;
};
