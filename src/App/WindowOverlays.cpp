#include "App/WindowOverlays.h"

#include "App/AppDelegate.h"
#include "App/AudioHandOver.h"
#include "App/InterstitialController.h"
#include "App/BannerAdView.h"
#include "App/CustomNavigationViewController.h"
#include "App/CustomTabbarController.h"
#include "App/SideMenuPresenter.h"
#include "Audio/AudioMiniPlayerView.h"
#include "Audio/AudioPlaybackModel.h"
#include "Core/CMSConfig.h"
#include "Video/PlayerContainerView.h"
#include "Video/PlayerViewController.h"
#include "Video/VideoPlayer.h"
#include "Views/NoDataView.h"
#include "kit/base/Checks.h"
#include "kit/ui/Window.h"

#include <algorithm>

WindowOverlays::WindowOverlays(AppDelegate& app, const InterstitialController& interstitials, AudioHandOver& audio)
    : m_app(app)
    , m_interstitials(interstitials)
    , m_audio(audio)
{
}

std::shared_ptr<BannerAdView> WindowOverlays::bannerAdView()
{
    KIT_ASSERT_MAIN_THREAD();
    if (!m_bannerAdView)
        m_bannerAdView = std::make_shared<BannerAdView>();
    return m_bannerAdView;
}

void WindowOverlays::setBannerHidden(bool hidden)
{
    KIT_ASSERT_MAIN_THREAD();
    if (!CMSConfig::settings().admob.isEnableBanner)
        return;
    bannerAdView()->setHidden(m_interstitials.isShowing() || hidden);
    didChange();
}

void WindowOverlays::setTabbarVisible(bool visible)
{
    KIT_ASSERT_MAIN_THREAD();
    // Over a screen the side menu opened no tab bar shows, whatever it asks.
    placeBanner(visible && !SideMenuPresenter::shared().showsDestination());
    m_app.tabbarVC()->setTabBarHidden(!visible);
    didChange();
}

void WindowOverlays::placeBanner(bool aboveTabBar)
{
    KIT_ASSERT_MAIN_THREAD();
    auto banner = bannerAdView();
    banner->isTabbarEnable = aboveTabBar;
    banner->updatePosition(true);
    placePlayers();
}

void WindowOverlays::placePlayers()
{
    KIT_ASSERT_MAIN_THREAD();
    const auto& banner = bannerAdView();
    // The players' places are made for the screens with the tab bar; without
    // it they go down as far as the banner does.
    const double drop = banner->isTabbarEnable || !CMSConfig::settings().isEnableShowTabbar
        ? 0
        : std::max(0.0, banner->bottomMargin(true) - banner->bottomMargin(false));
    if (const auto& mini = m_audio.miniPlayerViewIfMade()) {
        auto frame = AudioMiniPlayerView::barFrame();
        frame.origin.y += drop;
        mini->setFrame(frame);
    }
    if (const auto& navigation = m_app.navigationVCIfMade())
        navigation->setMinimizedDrop(drop);
}


namespace {
// The window's own subview that holds the view (its screen's root or the
// view itself), or nullptr outside the window.
const kit::View* overlayWindowLayerOf(const kit::View& view, const kit::Window& window)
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

double WindowOverlays::cover(const kit::View& view) const
{
    KIT_ASSERT_MAIN_THREAD();
    const auto& window = m_app.window();
    if (!window)
        return 0;
    const kit::View* layer = overlayWindowLayerOf(view, *window);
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
    const auto& banner = m_bannerAdView;
    if (CMSConfig::settings().admob.isEnableBanner && banner)
        consider(banner.get());
    const auto& mini = m_audio.miniPlayerViewIfMade();
    if (m_audio.hasInitMiniPlayerView() && mini)
        consider(mini.get());
    // The minimized video covers the screen's bottom corner with its picture
    // (the rest of its box lets taps through).
    auto player = VideoPlayer::shared()->screenIfMade();
    const auto& navigation = m_app.navigationVCIfMade();
    if (player && player->state() == stateOfVC::minimized && navigation)
        if (auto floating = navigation->playerView())
            if (auto picture = player->playerContainerView())
                considerPart(floating.get(), picture->convert(picture->bounds(), window.get()));
    return cover;
}

void WindowOverlays::didChange()
{
    KIT_ASSERT_MAIN_THREAD();
    if (auto top = AppDelegate::topViewController(); top && top->isViewLoaded()) {
        top->view()->setNeedsLayout();
        NoDataView::overlaysChanged(*top->view());
    }
}

void WindowOverlays::bringToFront()
{
    KIT_ASSERT_MAIN_THREAD();
    const auto& window = m_app.window();
    if (!window)
        return;
    if (AudioPlaybackModel::shared().nowPlaying())
        window->bringSubviewToFront(m_audio.miniPlayerView().get());
    if (CMSConfig::settings().admob.isEnableBanner)
        window->bringSubviewToFront(bannerAdView().get());
    if (VideoPlayer::shared()->state() == stateOfVC::minimized)
        if (auto& view = m_app.navigationVC()->playerView())
            window->bringSubviewToFront(view.get());
    didChange();
}
