// The hand-overs: playing videos, the add-to-playlist chooser, the audio
// player and its mini player, and the window's overlays (banner, tab bar,
// floating player) kept in a consistent order.
#include "App/SideMenuPresenter.h"
#include "App/AppDelegate.h"
#include "App/AppAudioShell.h"
#include "App/AppHomeHandOver.h"
#include "App/AppShell.h"
#include "App/AppVideoShell.h"
#include "App/VideoHandOver.h"

#include "App/BannerAdView.h"
#include "App/CustomNavigationViewController.h"
#include "App/CustomTabbarController.h"
#include "Audio/AudioMiniPlayerView.h"
#include "Audio/AudioPlayer.h"
#include "Audio/AudioPlayerViewController.h"
#include "Core/AnaEvent.h"
#include "Core/AnalyticsActions.h"
#include "Core/CMSConfig.h"
#include "Core/ShellOperations.h"
#include "Core/Utils.h"
#include "Playlists/ChoosePlaylistVC.h"
#include "Video/PlayerContainerView.h"
#include "Video/PlayerViewController.h"
#include "Video/SystemPlayerViewController.h"
#include "Video/YoutubeUtils.h"
#include "kit/net/Url.h"
#include "kit/playback/StreamResolver.h"
#include "kit/ui/Storyboard.h"
#include "kit/ui/Window.h"
#include "kit/base/Log.h"

#include <algorithm>
#include <random>

void AppDelegate::setBannerHidden(bool hidden)
{
    if (!CMSConfig::settings().admob.isEnableBanner)
        return;
    bannerAdView()->setHidden(isShowingFullAd() || hidden);
    overlaysDidChange();
}

void AppDelegate::setTabbarVisible(bool visible)
{
    auto banner = bannerAdView();
    // Over a screen the side menu opened no tab bar shows, whatever it asks.
    banner->isTabbarEnable = visible && !SideMenuPresenter::shared().showsDestination();
    banner->updatePosition(true);
    tabbarVC()->setTabBarHidden(!visible);
    overlaysDidChange();
}


std::shared_ptr<AudioPlayerViewController> AppDelegate::audioPlayerVC()
{
    if (!m_audioPlayerVC) {
        m_audioPlayerVC = AudioPlayerViewController::instantiateFromNib();
        m_audioPlayerVC->modalPresentationStyle = kit::ModalPresentationStyle::OverFullScreen;
    }
    return m_audioPlayerVC;
}

std::shared_ptr<AudioMiniPlayerView> AppDelegate::miniPlayerView()
{
    if (!m_miniPlayerView)
        m_miniPlayerView = std::make_shared<AudioMiniPlayerView>();
    return m_miniPlayerView;
}

std::shared_ptr<SystemPlayerViewController> AppDelegate::playerViewController()
{
    if (!m_playerViewController) {
        m_playerViewController = std::make_shared<SystemPlayerViewController>();
        installShellHooks();
    }
    return m_playerViewController;
}

void AppDelegate::installShellHooks()
{
    // AppVideoShell also gives the overlays back when any movie-player
    // screen closes, whoever presented it.
    AppShell::installWindowHooks();
    installAudioShell();
    AppHomeHandOver::install();
    AppVideoShell::install();
}

void AppDelegate::installShellOperations()
{
    AppShell::installLibraryServices();
    installAudioShell();
}

void AppDelegate::installAudioShell() { AppAudioShell::install(); }

namespace {
// The window's own subview that holds the view (its screen's root or the
// view itself), or nullptr outside the window.
const kit::View* windowLayerOf(const kit::View& view, const kit::Window& window)
{
    const kit::View* layer = &view;
    for (auto parent = layer->superview(); parent; parent = parent->superview()) {
        if (parent.get() == &window)
            return layer;
        layer = parent.get();
    }
    return nullptr;
}
} // namespace

double AppDelegate::overlayCover(const kit::View& view) const
{
    if (!window)
        return 0;
    const kit::View* layer = windowLayerOf(view, *window);
    if (!layer)
        return 0;
    const auto& layers = window->subviews();
    auto depth = [&layers](const kit::View* v) {
        auto found = std::find_if(layers.begin(), layers.end(), [v](const auto& entry) { return entry.get() == v; });
        return found == layers.end() ? -1 : int(found - layers.begin());
    };
    const kit::Rect area = view.convert(view.bounds(), window.get());
    double cover = 0;
    // `overlay` is the window's subview; `bar` what of it shows, in window points.
    auto considerPart = [&](const kit::View* overlay, const kit::Rect& bar) {
        // Behind the screen (sent back, or under a screen presented later) it covers nothing.
        if (!overlay || overlay->isHidden() || depth(overlay) < depth(layer))
            return;
        // A bar not laid out yet, or one that does not start inside the view, is no bottom overlay.
        if (bar.width() <= 0 || bar.height() <= 0 || bar.minY() <= area.minY() || bar.minY() >= area.maxY())
            return;
        cover = std::max(cover, area.maxY() - bar.minY());
    };
    auto consider = [&](const kit::View* overlay) {
        if (overlay)
            considerPart(overlay, overlay->frame());
    };
    if (CMSConfig::settings().admob.isEnableBanner && m_bannerAdView)
        consider(m_bannerAdView.get());
    if (hasInitMiniPlayerView && m_miniPlayerView)
        consider(m_miniPlayerView.get());
    // The minimized video covers the screen's bottom corner with its picture
    // (the rest of its box lets taps through).
    if (m_playerVC && m_playerVC->state() == stateOfVC::minimized && m_navigationVC)
        if (auto floating = m_navigationVC->playerView())
            if (auto picture = m_playerVC->playerContainerView())
                considerPart(floating.get(), picture->convert(picture->bounds(), window.get()));
    return cover;
}

void AppDelegate::overlaysDidChange()
{
    if (auto top = topViewController(); top && top->isViewLoaded())
        top->view()->setNeedsLayout();
}

void AppDelegate::bringOverlaysToFront()
{
    if (!window)
        return;
    if (currentRadioChannel)
        window->bringSubviewToFront(miniPlayerView().get());
    if (CMSConfig::settings().admob.isEnableBanner)
        window->bringSubviewToFront(bannerAdView().get());
    if (playerVC()->state() == stateOfVC::minimized)
        if (auto& view = navigationVC()->playerView())
            window->bringSubviewToFront(view.get());
    overlaysDidChange();
}
