/*
 * Wraps one banner ad in a collection cell and passes its results on to a listener. Waking from
 * the nib creates the banner and sends the first request; the banner then reports through the
 * callbacks here, which show or hide it and tell the weakly held delegate. createBanner has to run
 * before a load or a size change can have any effect, since both work on the banner it makes.
 */
#include "App/NativeAdCollectionViewCell.h"

#include "App/AppDelegate.h"
#include "Core/AnaEvent.h"
#include "Core/AnalyticsActions.h"
#include "Core/CMSConfig.h"
#include "kit/services/MobileAds.h"
#include "kit/ui/Nib.h"
#include "kit/ui/ViewController.h"
#include "kit/base/Log.h"


NativeAdCollectionViewCell::NativeAdCollectionViewCell()
    : kit::CollectionViewCell(kit::Rect { { 0, 0 }, kit::AdSize::fullBanner().size })
{
}

std::shared_ptr<kit::View> NativeAdCollectionViewCell::loadNib(kit::Responder*)
{
    // The cell must already be owned by a shared pointer when it wakes, because createBanner calls
    // shared_from_this; doing this work in the constructor would fail.
    auto cell = std::make_shared<NativeAdCollectionViewCell>();
    cell->awakeFromNib();
    return cell;
}

void NativeAdCollectionViewCell::registerNib()
{
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, &NativeAdCollectionViewCell::loadNib);
}

void NativeAdCollectionViewCell::awakeFromNib()
{
    auto top = AppDelegate::topViewController();
    if (!top)
        return;
    createBanner(top);
    bannerView->load(kit::AdRequest {});
}

void NativeAdCollectionViewCell::createBanner(const std::shared_ptr<kit::ViewController>& rootViewController)
{
    // This is a reference into the shared settings, so the fallback assigned below is also what
    // later readers of bannerID get.
    auto& unit = CMSConfig::settings().admob.bannerID;
    // An unset unit falls back to the network's test banner and is kept.
    if (unit.empty())
        unit = kit::MobileAds::testBannerUnitId;
    bannerView = std::make_shared<kit::BannerView>(kit::AdSize::fullBanner());
    bannerView->setAdUnitId(unit);
    bannerView->setRootViewController(rootViewController);
    bannerView->setDelegate(std::dynamic_pointer_cast<kit::BannerViewDelegate>(shared_from_this()));
    // Keeps the size the banner got from its AdSize and sets only the origin.
    bannerView->setFrame({ { 0, 0 }, bannerView->frame().size });
    if (auto color = CMSConfig::settings().themeStyle.bgColorNavigationBar)
        bannerView->setBackgroundColor(*color);
    addSubview(bannerView);
}

// A note can fail in two ways, as a name AdSize does not know or as a known size that is not a
// list shape; both give nullopt.
std::optional<kit::AdSize> NativeAdCollectionViewCell::adSizeForNote(std::string_view note)
{
    auto size = kit::AdSize::named(note);
    if (!size)
        return std::nullopt;
    // A list only takes the four banner shapes; a medium rectangle is the panel's.
    if (*size == kit::AdSize::fullBanner() || *size == kit::AdSize::smartBannerPortrait()
        || *size == kit::AdSize::largeBanner() || *size == kit::AdSize::banner())
        return size;
    return std::nullopt;
}

void NativeAdCollectionViewCell::setAdSize(const PlaylistItem& item)
{
    if (!bannerView || !item.note)
        return;
    if (auto size = adSizeForNote(*item.note))
        bannerView->setAdSize(*size);
}

void NativeAdCollectionViewCell::adViewDidReceiveAd(kit::BannerView& banner)
{
    KIT_LOG_INFO() << "adViewDidReceiveAd";
    isLoadedAd = true;
    // An earlier failed request may have hidden the banner, so it is shown again here.
    banner.setHidden(false);
    // The listener is told last, so it already finds isLoadedAd and the banner's visibility up to
    // date.
    if (auto listener = delegate.lock())
        listener->didLoadedAdWithIsSuccess(true);
}

void NativeAdCollectionViewCell::adViewDidFailToReceiveAd(kit::BannerView& banner, const kit::AdError& error)
{
    KIT_LOG_INFO() << "adViewDidFailToReceiveAd";
    KIT_LOG_INFO() << "error = " << error.debugDescription();
    // Hidden rather than removed, so a later successful request can show the same banner again.
    banner.setHidden(true);
    if (auto listener = delegate.lock())
        listener->didLoadedAdWithIsSuccess(false);
}

void NativeAdCollectionViewCell::adViewWillPresentScreen(kit::BannerView&) { KIT_LOG_INFO() << "adViewWillPresentScreen"; }

void NativeAdCollectionViewCell::adViewWillDismissScreen(kit::BannerView&) { KIT_LOG_INFO() << "adViewWillDismissScreen"; }

void NativeAdCollectionViewCell::adViewDidDismissScreen(kit::BannerView&) { KIT_LOG_INFO() << "adViewDidDismissScreen"; }

void NativeAdCollectionViewCell::adViewWillLeaveApplication(kit::BannerView&)
{
    // Leaving the app is what counts as a click here: it is both logged and reported to the
    // listener.
    KIT_LOG_INFO() << "adViewWillLeaveApplication";
    AnaEvent::logEvent(AnalyticsActions::nativeAdClicked);
    if (auto listener = delegate.lock())
        listener->didClickedAd();
}
