/*
 * Carries one interstitial through a single load and a single showing. Three flags only ever turn
 * from false to true: load() sets m_loadStarted, a filled reply sets m_ready and present() sets
 * m_used. The ad can be shown only while it is ready and not yet used. Refusals are queued rather
 * than told from inside the call, whereas will-present is told directly by present().
 */
#include "kit/services/InterstitialAd.h"

#include "kit/base/Log.h"
#include "kit/base/Queue.h"
#include "kit/base/WeakBind.h"
#include "kit/services/AdScreenViewController.h"


namespace kit {

std::shared_ptr<InterstitialAd> InterstitialAd::create(std::string adUnitId)
{
    return std::make_shared<InterstitialAd>(std::move(adUnitId));
}

InterstitialAd::InterstitialAd(std::string adUnitId) : m_adUnitId(std::move(adUnitId)) { }

void InterstitialAd::load(const AdRequest&)
{
    // An accepted load counts even when it ends unfilled, so trying again takes a new ad. The unit
    // id is fixed at construction, so an ad whose load has started has one, and the message and
    // code below agree.
    if (m_loadStarted || m_adUnitId.empty()) {
        AdError error { AdError::Code::InvalidRequest,
            m_adUnitId.empty() ? "Invalid request: no ad unit id." : "Cannot load an interstitial more than once." };
        if (m_loadStarted)
            error.code = AdError::Code::AdAlreadyUsed;
        mainQueue().async(weakBind(*this, [error](InterstitialAd& ad) {
            if (auto delegate = ad.delegate())
                delegate->interstitialDidFailToReceiveAd(ad, error);
        }));
        return;
    }
    m_loadStarted = true;
    auto& ads = MobileAds::shared();
    bool fills = ads.nextRequestFills(MobileAds::Format::Interstitial);
    mainQueue().asyncAfter(ads.loadDelay(), weakBind(*this, [fills](InterstitialAd& ad) {
        if (fills) {
            // Set before the delegate hears, so it can present the ad from within that callback.
            ad.m_ready = true;
            KIT_LOG_DEBUG() << "kit/services: interstitial for " << ad.m_adUnitId << " received (simulated)";
            if (auto delegate = ad.delegate())
                delegate->interstitialDidReceiveAd(ad);
        } else {
            KIT_LOG_DEBUG() << "kit/services: interstitial for " << ad.m_adUnitId << " not filled (simulated)";
            if (auto delegate = ad.delegate())
                delegate->interstitialDidFailToReceiveAd(ad, AdError { AdError::Code::NoFill, "Request Error: No ad to show." });
        }
    }));
}

// The reason goes only to the log; the delegate learns just that presenting failed.
void InterstitialAd::failToPresent(const char* reason)
{
    KIT_LOG_ERROR() << "kit/services: interstitial cannot be presented: " << reason;
    mainQueue().async(weakBind(*this, [](InterstitialAd& ad) {
        if (auto delegate = ad.delegate())
            delegate->interstitialDidFailToPresentScreen(ad);
    }));
}

void InterstitialAd::present(const std::shared_ptr<ViewController>& rootViewController)
{
    if (!isReady())
        return failToPresent(m_used ? "the ad was shown already" : "no ad is ready");
    if (!rootViewController || rootViewController->presentedViewController())
        return failToPresent("the root view controller is missing or already presents a screen");
    if (MobileAds::shared().presentFails())
        return failToPresent("told to fail");
    // The checks above return before this, so a refused attempt does not use up a ready ad.
    m_used = true;
    m_screen = std::make_shared<AdScreenViewController>("Test Ad\nInterstitial " + m_adUnitId);
    // The ad owns the screen, so a strong reference back from its callbacks would keep both alive.
    m_screen->onClose = weakBind(*this, [](InterstitialAd& ad) {
        ad.close();
    });
    m_screen->onTapAd = weakBind(*this, [](InterstitialAd& ad) {
        KIT_LOG_DEBUG() << "kit/services: interstitial tapped; a real device would now open the advertiser's page";
        if (auto delegate = ad.delegate())
            delegate->interstitialWillLeaveApplication(ad);
    });
    if (auto delegate = this->delegate())
        delegate->interstitialWillPresentScreen(*this);
    rootViewController->present(m_screen, true);
}

void InterstitialAd::close()
{
    // A close while the screen is already going away ends here, so will-dismiss is not told twice.
    auto screen = m_screen;
    if (!screen || screen->isBeingDismissed())
        return;
    if (auto delegate = this->delegate())
        delegate->interstitialWillDismissScreen(*this);
    screen->dismiss(true, weakBind(*this, [](InterstitialAd& ad) {
        // Cleared first, so screen() is already null when the delegate hears did-dismiss.
        ad.m_screen.reset();
        if (auto delegate = ad.delegate())
            delegate->interstitialDidDismissScreen(ad);
    }));
}

} // namespace kit
