// WindowOverlays: the overlays the window keeps over the screens: the
// floating video player when minimized, the banner strip and the audio
// mini player. It keeps them in that order from the top, tells how far
// they reach over a screen's bottom edge, and shows or hides the banner and
// the tab bar (with the banner placed above it). Whenever an overlay moves,
// shows or hides, the screen in front is laid out again so its lists take
// their new bottom insets. It owns the banner strip; the mini player is
// the audio hand-over's, the full-screen ad the interstitials'. The app
// delegate owns the one instance (overlays()). Main thread only.
#pragma once

#include <memory>

class AppDelegate;
class AudioHandOver;
class BannerAdView;
class InterstitialController;
namespace kit {
class View;
}

class WindowOverlays {
public:
    WindowOverlays(AppDelegate& app, const InterstitialController& interstitials, AudioHandOver& audio);

    // The window banner strip, made with a zero frame at first use.
    std::shared_ptr<BannerAdView> bannerAdView();
    // The same when already made, none before; for work that must not make it.
    const std::shared_ptr<BannerAdView>& bannerAdViewIfMade() const { return m_bannerAdView; }

    // With banners on: hidden as asked, but always hidden while a full-screen
    // ad shows. With banners off: nothing.
    void setBannerHidden(bool hidden);
    // Stores whether the tab bar shows, re-places the banner above it (or
    // above the bottom safe-area edge) and shows or hides the tab bar.
    void setTabbarVisible(bool visible);
    // Places the banner above the tab bar or, on a screen without it, at the
    // window's bottom; the mini player and the corner player go down and up
    // with it, so no gap opens between them and the banner.
    void placeBanner(bool aboveTabBar);
    // Puts the mini player and the corner player where the banner's place
    // wants them (placeBanner does; a player shown later asks again).
    void placePlayers();
    // Front to back: minimized video player, banner, mini player.
    void bringToFront();
    // How far the banner and the mini player, where they show in front of
    // the view's screen, reach over the view's bottom edge (0 otherwise).
    // Makes none of them.
    double cover(const kit::View& view) const;
    // Lays the screen in front out again.
    static void didChange();

private:
    AppDelegate& m_app;
    const InterstitialController& m_interstitials;
    AudioHandOver& m_audio;
    std::shared_ptr<BannerAdView> m_bannerAdView;
};
