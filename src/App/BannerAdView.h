// BannerAdView: the strip at the bottom of the window that carries the app's
// one window banner ad.
//
// The app delegate holds one instance (bannerAdView), made with a zero frame
// and placed at once; it is added to the window when the ads start. After
// that it is only moved (updatePosition) and hidden, never rebuilt. It loads
// at most one banner, once; a failed load is not retried. With banners off
// in the settings it neither loads nor moves. Screens read its frame height
// to lay themselves out above it. Main thread only.
#pragma once

#include "kit/services/BannerView.h"
#include "kit/ui/View.h"

#include <memory>

class BannerAdView : public kit::View, public kit::BannerViewDelegate {
public:
    static constexpr const char* nibName = "BannerAdView";
    static constexpr double phoneHeight = 50;
    static constexpr double padHeight = 90;
    // What the strip leaves below itself for the tab bar on notch devices.
    static constexpr double notchTabbarAllowance = 83;

    explicit BannerAdView(const kit::Rect& frame = {});

    // True while the tab bar shows below the strip.
    bool isTabbarEnable = true;
    const std::shared_ptr<kit::BannerView>& bannerView() const { return m_bannerView; }

    // Makes and loads the one banner; nothing with banners off or when the
    // banner already exists.
    void loadBanner(const kit::AdSize& size);
    // A clear table footer the height of the strip and a little more, so a
    // table the strip covers can scroll its last row clear of it.
    std::shared_ptr<kit::View> makeTableFooter() const;
    // show: at the bottom of the window (above the tab bar or the bottom
    // safe-area edge) and in front; otherwise behind every other view, its
    // frame kept.
    void updatePosition(bool show);
    // What the strip leaves below itself at the window's bottom: the tab
    // bar's room, or the bottom safe-area edge on a screen without it.
    double bottomMargin(bool aboveTabBar) const;
    // The banner in the middle of the strip.
    void layoutSubviews() override;

    void adViewDidReceiveAd(kit::BannerView&) override;
    void adViewDidFailToReceiveAd(kit::BannerView&, const kit::AdError&) override;
    void adViewWillPresentScreen(kit::BannerView&) override;
    void adViewWillDismissScreen(kit::BannerView&) override;
    void adViewDidDismissScreen(kit::BannerView&) override;
    void adViewWillLeaveApplication(kit::BannerView&) override;

    // The strip's content builder (a plain view); the app registers it at
    // start-up, and the strip registers it itself when nobody has.
    static void registerNib();

private:
    void setupView();

    std::shared_ptr<kit::BannerView> m_bannerView;
};
