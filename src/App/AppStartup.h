// AppStartup: the start-up once the settings are applied: the tab bar made
// the root (the recorder pushed on top offline, else the remembered tab),
// the tabs built from the settings' tab list, the parked video player, the
// ads and a file opened before the settings arrived.
//
// It may run more than once (remote settings arriving after an offline
// start) and then builds the tabs afresh. It reads the opened file from the
// launch and starts the banner and interstitials through their owners. The
// app delegate owns the one instance (startup()). Main thread only.
#pragma once

#include "Core/DelayedBlocks.h"
#include "Core/PlaylistItem.h"
#include "kit/base/RunLoop.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class AppDelegate;
class AppLaunch;
class InterstitialController;
class WindowOverlays;

class AppStartup {
public:
    AppStartup(AppDelegate& app, AppLaunch& launch, InterstitialController& interstitials, WindowOverlays& overlays);

    // The tab bar root, the player parked (once the first frame is shown),
    // ads, "app_open" and a pending import.
    void configDidLoad();
    // Makes the tab bar the root (first start: stores the init key first
    // and runs again on the shared delegate), then pushes the recorder
    // (offline) or restores the last tab.
    void setupRootViewController(const std::string& key);
    // Builds the tabs from the tab list; types no storyboard scene makes
    // are left out.
    void setupTabbar(const std::string& storyboardName);
    // Starts the ad network when banners or interstitials are enabled, puts
    // the window banner in place (hidden a second later when the home
    // banner is off), requests the first interstitial and logs the unit
    // identifiers in use.
    void startAds();
    // Adds the banner strip to the window (again: to the front) and has it
    // load its one banner.
    void setupBannerAdView();
    // The tab build's copy of the settings' tab list, taken at first use and
    // never refreshed.
    const std::vector<PlaylistItem>& tabbarControllerSections();
    // Prepares the parked video player's first open on idle turns once the
    // first screen is drawn: a few milliseconds of pieces a turn, the turns
    // a little apart, so a tap or a scroll meanwhile waits for little
    // (VideoPlayer::prepareAhead).
    void preparePlayerAhead();
    // Builds the player's screen and parks it hidden in the window once the
    // first frame is on screen (at once when it is, or without a host): no
    // video can be opened before then, and the launch draws sooner.
    void parkPlayerOnceShown();

private:
    AppDelegate& m_app;
    AppLaunch& m_launch;
    InterstitialController& m_interstitials;
    WindowOverlays& m_overlays;
    std::optional<std::vector<PlaylistItem>> m_tabbarSections;
    DelayedBlocks m_delays; // work delayed for later, dropped with this object
    std::unique_ptr<kit::Timer> m_playerPreparation;
};
