/*
 * Runs a simulated banner from load to tap to ad screen. A load fixes its outcome at once and
 * reports it after a delay through received(); the first fill is what lets taps through. A tap
 * then either reports leaving the application or puts up an ad screen, which m_screen holds until
 * its dismissal has finished. Deferred work is bound weakly to the view.
 */
#include "kit/services/BannerView.h"

#include "kit/base/Log.h"
#include "kit/base/Queue.h"
#include "kit/base/WeakBind.h"
#include "kit/services/AdScreenViewController.h"
#include "kit/ui/Label.h"


namespace kit {

// The frame needs the resolved size, since a smart banner stores 0 by 0.
BannerView::BannerView(AdSize size) : Control(Rect { 0, 0, size.resolved().width, size.resolved().height }), m_adSize(size)
{
    m_caption = std::make_shared<Label>(bounds());
    m_caption->setTextAlignment(TextAlignment::Center);
    m_caption->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    m_caption->setUserInteractionEnabled(false);
    m_caption->setHidden(true);
    addSubview(m_caption);
    addAction(ControlEvent::TouchUpInside, [](Control& control) { static_cast<BannerView&>(control).tapped(); });
}

void BannerView::setAdSize(AdSize size)
{
    m_adSize = size;
    auto resolved = size.resolved();
    auto origin = frame().origin;
    setFrame({ origin.x, origin.y, resolved.width, resolved.height });
    layoutIfNeeded();
}

void BannerView::load(const AdRequest&)
{
    // Every load takes a new number, even one refused for want of a unit id, so an older reply
    // finds a mismatch and drops out. With loads 1 and 2 in flight m_load is 2, and reply 1
    // returns without telling the delegate.
    uint64_t load = ++m_load;
    if (m_adUnitId.empty()) {
        mainQueue().async(weakBind(*this, [load](BannerView& view) {
            if (view.m_load != load)
                return;
            if (auto delegate = view.delegate())
                delegate->adViewDidFailToReceiveAd(view, AdError { AdError::Code::InvalidRequest, "Invalid request: no ad unit id." });
        }));
        return;
    }
    auto& ads = MobileAds::shared();
    bool fills = ads.nextRequestFills(MobileAds::Format::Banner);
    mainQueue().asyncAfter(ads.loadDelay(), weakBind(*this, [load, fills](BannerView& view) { view.received(load, fills); }));
}

void BannerView::received(uint64_t load, bool fills)
{
    if (load != m_load)
        return;
    auto delegate = this->delegate();
    // An unfilled reply leaves m_hasAd and the caption alone, so an ad received earlier stays up
    // and can still be tapped.
    if (!fills) {
        KIT_LOG_DEBUG() << "kit/services: banner for " << m_adUnitId << " not filled (simulated)";
        if (delegate)
            delegate->adViewDidFailToReceiveAd(*this, AdError { AdError::Code::NoFill, "Request Error: No ad to show." });
        return;
    }
    m_hasAd = true;
    // The caption stays readable on whatever background the app gives the banner.
    double hue = 0, saturation = 0, brightness = 0;
    // With no background set, white is assumed, whose brightness of 1 gives black text.
    backgroundColor().value_or(Color::white()).getHSB(hue, saturation, brightness);
    m_caption->setTextColor(brightness < 0.5 ? Color::white() : Color::black());
    auto size = m_adSize.resolved();
    m_caption->setText("Test Ad " + std::to_string(int(size.width)) + "×" + std::to_string(int(size.height)));
    m_caption->setHidden(false);
    KIT_LOG_DEBUG() << "kit/services: banner for " << m_adUnitId << " received (simulated)";
    if (delegate)
        delegate->adViewDidReceiveAd(*this);
}

void BannerView::tapped()
{
    // m_screen is still set while the screen slides away, so a tap during that time is ignored
    // too.
    if (!m_hasAd || m_screen)
        return;
    auto delegate = this->delegate();
    auto root = rootViewController();
    if (MobileAds::shared().clickAction() == MobileAds::ClickAction::LeaveApplication || !root
        || root->presentedViewController()) {
        KIT_LOG_DEBUG() << "kit/services: banner tapped; a real device would now leave for the advertiser's page";
        if (delegate)
            delegate->adViewWillLeaveApplication(*this);
        return;
    }
    m_screen = std::make_shared<AdScreenViewController>("Test Ad\nAdvertiser's page");
    // onTapAd stays unset, so a tap on this screen's body does nothing.
    m_screen->onClose = weakBind(*this, &BannerView::closeScreen);
    if (delegate)
        delegate->adViewWillPresentScreen(*this);
    root->present(m_screen, true);
}

void BannerView::closeScreen()
{
    // A second close during the dismissal stops here, so will-dismiss is told once per screen.
    auto screen = m_screen;
    if (!screen || screen->isBeingDismissed())
        return;
    if (auto delegate = this->delegate())
        delegate->adViewWillDismissScreen(*this);
    screen->dismiss(true, weakBind(*this, [](BannerView& view) {
        view.m_screen.reset();
        if (auto delegate = view.delegate())
            delegate->adViewDidDismissScreen(view);
    }));
}

} // namespace kit
