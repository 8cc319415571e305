// The hand-overs: playing videos, the add-to-playlist chooser, the audio
// player and its mini player, and the window's overlays (banner, tab bar,
// floating player) kept in a consistent order.
#include "App/AppDelegate.h"

#include "App/BannerAdView.h"
#include "App/CustomNavigationViewController.h"
#include "App/CustomTabbarController.h"
#include "Core/CMSConfig.h"

void AppDelegate::setBannerHidden(bool hidden)
{
    if (!CMSConfig::settings().admob.isEnableBanner)
        return;
    bannerAdView()->setHidden(isShowingFullAd || hidden);
}

void AppDelegate::setTabbarVisible(bool visible)
{
    auto banner = bannerAdView();
    banner->isTabbarEnable = visible;
    banner->updatePosition(true);
    tabbarVC()->setTabBarHidden(!visible);
}
