/*
 * Keeps a content view and at most one banner inside a fixed-size panel, and turns the banner's
 * callbacks into log lines, a flag and calls on a weakly held delegate. The constructor builds
 * only the content; the banner waits for loadBanner, which needs a panel already owned by a
 * shared_ptr. Load results and clicks then reach whichever delegate is set when they arrive.
 */
#include "App/SmartBannerAdView.h"

#include "Core/AnaEvent.h"
#include "Core/AnalyticsActions.h"
#include "Core/CMSConfig.h"
#include "kit/services/MobileAds.h"
#include "kit/ui/Nib.h"
#include "kit/ui/ViewController.h"
#include "kit/base/Log.h"


SmartBannerAdView::SmartBannerAdView(const kit::Rect& frame) : kit::View(frame) { setupView(); }

std::shared_ptr<kit::View> SmartBannerAdView::loadNib(kit::Responder*)
{
    return std::make_shared<kit::View>(kit::Rect { 0, 0, width, height });
}

void SmartBannerAdView::setupView()
{
    setFrame({ 0, 0, width, height });
    // Registers the builder only when the name is free, so one registered earlier stays in use.
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, &SmartBannerAdView::loadNib);
    auto content = kit::Nib::load(nibName, this);
    if (!content)
        return;
    content->setFrame(bounds());
    content->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
    if (auto color = CMSConfig::settings().themeStyle.bgColorNavigationBar)
        content->setBackgroundColor(*color);
    addSubview(content);
}

void SmartBannerAdView::loadBanner(const std::shared_ptr<kit::ViewController>& rootViewController)
{
    if (bannerView)
        return;
    // A reference, not a copy: the fallback below is written into the shared settings, where later
    // readers find it.
    auto& unit = CMSConfig::settings().admob.nativeID;
    // An unset unit falls back to the network's test banner and is kept.
    if (unit.empty())
        unit = kit::MobileAds::testBannerUnitId;
    bannerView = std::make_shared<kit::BannerView>(kit::AdSize::mediumRectangle());
    bannerView->setAdUnitId(unit);
    bannerView->setRootViewController(rootViewController);
    // shared_from_this needs an owning shared_ptr, so this cannot run from the constructor.
    bannerView->setDelegate(std::dynamic_pointer_cast<kit::BannerViewDelegate>(shared_from_this()));
    // Moves the banner to the origin but keeps the size its ad format gave it.
    bannerView->setFrame({ { 0, 0 }, bannerView->frame().size });
    if (auto color = CMSConfig::settings().themeStyle.bgColorNavigationBar)
        bannerView->setBackgroundColor(*color);
    addSubview(bannerView);
}

void SmartBannerAdView::adViewDidReceiveAd(kit::BannerView& banner)
{
    KIT_LOG_INFO() << "adViewDidReceiveAd";
    isLoadedAd = true;
    // Undoes the hiding done by an earlier failed load.
    banner.setHidden(false);
    if (auto listener = delegate.lock())
        listener->didLoadedAdWithIsSuccess(true);
}

void SmartBannerAdView::adViewDidFailToReceiveAd(kit::BannerView& banner, const kit::AdError& error)
{
    KIT_LOG_INFO() << "adViewDidFailToReceiveAd";
    KIT_LOG_INFO() << "error = " << error.debugDescription();
    // isLoadedAd is left alone, so a failure after a success still reads as loaded.
    banner.setHidden(true);
    if (auto listener = delegate.lock())
        listener->didLoadedAdWithIsSuccess(false);
}

void SmartBannerAdView::adViewWillPresentScreen(kit::BannerView&) { KIT_LOG_INFO() << "adViewWillPresentScreen"; }

void SmartBannerAdView::adViewWillDismissScreen(kit::BannerView&) { KIT_LOG_INFO() << "adViewWillDismissScreen"; }

void SmartBannerAdView::adViewDidDismissScreen(kit::BannerView&) { KIT_LOG_INFO() << "adViewDidDismissScreen"; }

void SmartBannerAdView::adViewWillLeaveApplication(kit::BannerView&)
{
    // Leaving the app is what counts as a click; a screen presented by the ad is only logged.
    KIT_LOG_INFO() << "adViewWillLeaveApplication";
    AnaEvent::logEvent(AnalyticsActions::smartBannerAdClicked);
    if (auto listener = delegate.lock())
        listener->didClickedAd();
}
