/*
 * Places the banner strip at the window's bottom and puts one ad view inside it. Construction
 * positions the strip and loads its plain content; loadBanner() later adds the ad, and
 * layoutSubviews() centres it. The strip's height depends on the device, and the room below it on
 * whether the tab bar shows. The ad's callbacks log what happens and report failures and clicks to
 * analytics.
 */
#include "App/BannerAdView.h"

#include "App/AppDelegate.h"
#include "App/CustomTabbarController.h"
#include "Core/AnaEvent.h"
#include "Core/AnalyticsActions.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "kit/services/MobileAds.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"
#include "kit/base/Log.h"

#include <cmath>


BannerAdView::BannerAdView(const kit::Rect& frame)
    : kit::View(frame)
{
    setupView();
}

void BannerAdView::registerNib()
{
    kit::Nib::registerView(nibName, [](kit::Responder*) { return std::make_shared<kit::View>(); });
}

void BannerAdView::setupView()
{
    // Comes before the content is loaded, so the content goes into a strip that has its size. With
    // banners off this does nothing and the strip keeps the frame it was made with.
    updatePosition(true);
    if (!kit::Nib::has(nibName))
        registerNib();
    const auto& background = CMSConfig::settings().themeStyle.bgColor;
    if (auto content = kit::Nib::loadInto(nibName, *this))
        content->setBackgroundColor(background);
    setBackgroundColor(background);
}

std::shared_ptr<kit::View> BannerAdView::makeTableFooter() const
{
    // Ten points more than the strip: 60 for a 50-point strip, 100 for a 90-point one.
    auto footer = std::make_shared<kit::View>(kit::Rect { 0, 0, screenBounds().width(), frame().height() + 10 });
    footer->setBackgroundColor(kit::Color::clear());
    return footer;
}

void BannerAdView::loadBanner(const kit::AdSize& size)
{
    // A reference, not a copy: the ad unit id filled in below is written to the shared settings.
    auto& admob = CMSConfig::settings().admob;
    if (!admob.isEnableBanner || m_bannerView)
        return;
    // The ad fits the strip it sits in: a smart banner taller than the strip
    // (90 points on a tall phone) would cover the tab bar, so the standard
    // banner takes its place there.
    const double strip = isIPad() ? padHeight : phoneHeight;
    // On a phone a 90-point smart banner exceeds the 50-point strip and is replaced; on a tablet
    // 90 is not above 90, so it stays.
    const kit::AdSize fitted = size.resolved().height > strip ? kit::AdSize::banner() : size;
    m_bannerView = std::make_shared<kit::BannerView>(fitted);
    if (admob.bannerID.empty())
        admob.bannerID = kit::MobileAds::testBannerUnitId;
    m_bannerView->setAdUnitId(admob.bannerID);
    m_bannerView->setRootViewController(AppDelegate::topViewController());
    // Set before load(), as is the root controller, so that the ad view has both when the request
    // starts.
    m_bannerView->setDelegate(weakAs<kit::BannerViewDelegate>());
    auto frame = m_bannerView->frame();
    frame.origin = bounds().origin;
    m_bannerView->setFrame(frame);
    addSubview(m_bannerView);
    m_bannerView->setBackgroundColor(CMSConfig::settings().themeStyle.bgColor);
    m_bannerView->load(kit::AdRequest {});
}

void BannerAdView::layoutSubviews()
{
    kit::View::layoutSubviews();
    // A banner narrower than the strip (320 on a wider phone) sits in its middle.
    if (m_bannerView) {
        auto frame = m_bannerView->frame();
        // On a 390-point strip a 320-point banner starts at 35. Rounding keeps it on whole points
        // when the difference is odd.
        frame.origin.x = std::round((bounds().width() - frame.width()) / 2);
        m_bannerView->setFrame(frame);
    }
}

double BannerAdView::bottomMargin(bool aboveTabBar) const
{
    if (aboveTabBar) {
        // Notch devices get a fixed allowance for the taller tab bar.
        if (isNotchDevice())
            return notchTabbarAllowance;
        return appDelegate().tabbarVC()->tabBar()->frame().size.height;
    }
    // Before the strip joins the window it has no superview, so the window's inset is used, and 0
    // when there is no window either.
    std::shared_ptr<kit::View> parent = superview();
    if (!parent)
        parent = appDelegate().window();
    return parent ? parent->safeAreaInsets().bottom : 0;
}

void BannerAdView::updatePosition(bool show)
{
    if (!CMSConfig::settings().admob.isEnableBanner)
        return;
    auto window = appDelegate().window();
    if (!show) {
        if (window)
            window->sendSubviewToBack(this);
        return;
    }
    auto screen = kit::Screen::main().bounds().size;
    double height = isIPad() ? padHeight : phoneHeight;
    // On a notch phone 844 points high with the tab bar showing, this gives 844 - 50 - 83 = 711.
    // Whoever changes isTabbarEnable has to call updatePosition(true) again for the strip to move.
    double y = screen.height - height - bottomMargin(isTabbarEnable);
    if (window)
        window->bringSubviewToFront(this);
    setFrame({ 0, y, screen.width, height });
}

void BannerAdView::adViewDidReceiveAd(kit::BannerView&) { KIT_LOG_INFO() << "adViewDidReceiveAd"; }

void BannerAdView::adViewDidFailToReceiveAd(kit::BannerView&, const kit::AdError& error)
{
    KIT_LOG_INFO() << "adViewDidFailToReceiveAd";
    KIT_LOG_INFO() << "error = " << error.debugDescription();
    // m_bannerView stays set after a failure, which is why a later loadBanner() makes no second
    // attempt.
    AnaEvent::logEvent(AnalyticsActions::loadedFailBannerAd);
}

void BannerAdView::adViewWillPresentScreen(kit::BannerView&) { KIT_LOG_INFO() << "adViewWillPresentScreen"; }

void BannerAdView::adViewWillDismissScreen(kit::BannerView&) { KIT_LOG_INFO() << "adViewWillDismissScreen"; }

void BannerAdView::adViewDidDismissScreen(kit::BannerView&) { KIT_LOG_INFO() << "adViewDidDismissScreen"; }

void BannerAdView::adViewWillLeaveApplication(kit::BannerView&)
{
    KIT_LOG_INFO() << "adViewWillLeaveApplication";
    // Leaving the app from the banner is what gets counted as a click.
    AnaEvent::logEvent(AnalyticsActions::bannerAdClicked);
}
