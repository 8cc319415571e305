// SmartBannerAdView: the app's 300 by 250 ad panel.
//
// The app delegate holds one for the whole process; the side menu loads it
// ahead of time and the smart ad screen shows it. loadBanner() makes the
// medium-rectangle banner once (later calls keep the first banner and its
// root screen) and sends no request: the caller loads one. Once an ad has
// arrived isLoadedAd stays true, so holders skip further requests and the
// same ad shows each time. A failed load hides the banner and tells the
// delegate; nothing retries by itself. Main thread only.
#pragma once

#include "App/AdViewDelegates.h"
#include "kit/services/BannerView.h"
#include "kit/ui/View.h"

#include <memory>

namespace kit {
class ViewController;
}

class SmartBannerAdView : public kit::View, public kit::BannerViewDelegate {
public:
    static constexpr const char* nibName = "SmartBannerAdView";
    static constexpr double width = 300;
    static constexpr double height = 250;

    // The panel always takes 300 by 250 at the origin, whatever frame it gets.
    explicit SmartBannerAdView(const kit::Rect& frame = {});

    // Makes the banner (unit `admob.nativeID`) with `rootViewController` as
    // its root and this panel as its delegate; nothing when it has one.
    void loadBanner(const std::shared_ptr<kit::ViewController>& rootViewController);

    std::shared_ptr<kit::BannerView> bannerView;
    bool isLoadedAd = false;
    std::weak_ptr<SmartBannerAdViewDelegate> delegate;

    void adViewDidReceiveAd(kit::BannerView&) override;
    void adViewDidFailToReceiveAd(kit::BannerView&, const kit::AdError&) override;
    void adViewWillPresentScreen(kit::BannerView&) override;
    void adViewWillDismissScreen(kit::BannerView&) override;
    void adViewDidDismissScreen(kit::BannerView&) override;
    void adViewWillLeaveApplication(kit::BannerView&) override;

    // The nib's builder: the panel's content view in the theme's bar colour.
    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);

private:
    void setupView();
};
