/*
 * Supplies the app's own screens and views to the home screens through the HomeHandOver::Services
 * interface. After install() has registered the shared instance, calls are passed on to the ad
 * cell, the side menu, the match screens or the overlays; the object keeps no state itself.
 */
#include "App/AppHomeHandOver.h"

#include "App/AppDelegate.h"
#include "App/BannerAdView.h"
#include "App/NativeAdCollectionViewCell.h"
#include "App/SideMenuPresenter.h"
#include "Sports/MatchDetail/MatchDetailViewController.h"
#include "Sports/Predict/GuessScoreNumberViewController.h"
#include "kit/services/BannerView.h"

void AppHomeHandOver::install()
{
    // The function-local static is built once, so a repeated install() hands over the same
    // instance.
    static const auto handOver = std::make_shared<AppHomeHandOver>();
    HomeHandOver::install(handOver);
}

void AppHomeHandOver::configureNativeAd(kit::CollectionViewCell& cell, const PlaylistItem& section)
{
    auto* ad = dynamic_cast<NativeAdCollectionViewCell*>(&cell);
    if (!ad)
        return;
    ad->setAdSize(section);
    // A cell already marked as loaded is only resized, without a second ad request.
    if (!ad->isLoadedAd && ad->bannerView)
        ad->bannerView->load(kit::AdRequest {});
}

void AppHomeHandOver::showSideMenu(kit::ViewController& screen) { SideMenuPresenter::shared().showMenu(screen); }

std::shared_ptr<kit::ViewController> AppHomeHandOver::makeMatchScreen(const std::shared_ptr<Match>& match, bool detail)
{
    if (detail) {
        auto screen = MatchDetailViewController::instantiateFromNib();
        if (screen)
            screen->currMatch = match;
        return screen;
    }
    auto screen = GuessScoreNumberViewController::instantiateFromNib();
    if (screen)
        screen->currMatch = match;
    return screen;
}

void AppHomeHandOver::placeBannerAboveTabBar()
{
    appDelegate().overlays().placeBanner(true);
}
