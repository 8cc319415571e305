// BannerView: a banner ad in the view tree, simulated.
//
// Made with an ad size (the frame takes the size at the view's origin); given
// an ad unit, a root controller and a delegate, load() asks the network (via
// MobileAds) and the delegate hears received or failed on the main run loop;
// a newer load supersedes an older one still in flight. Once an ad shows, a
// tap either leaves the app (will-leave-application) or, with the in-app
// click action, presents a full-screen ad screen from the root controller:
// will-present, then on close will-dismiss and did-dismiss. Main queue;
// callbacks never come after the view is destroyed.
#pragma once

#include "kit/services/AdSize.h"
#include "kit/services/MobileAds.h"
#include "kit/ui/Control.h"

#include <memory>
#include <string>

namespace kit {

class BannerView;
class Label;
class ViewController;
class AdScreenViewController;

class BannerViewDelegate {
public:
    virtual ~BannerViewDelegate() = default;
    virtual void adViewDidReceiveAd(BannerView&) { }
    virtual void adViewDidFailToReceiveAd(BannerView&, const AdError&) { }
    virtual void adViewWillPresentScreen(BannerView&) { }
    virtual void adViewWillDismissScreen(BannerView&) { }
    virtual void adViewDidDismissScreen(BannerView&) { }
    virtual void adViewWillLeaveApplication(BannerView&) { }
};

class BannerView : public Control {
public:
    explicit BannerView(AdSize size = AdSize::banner());

    const AdSize& adSize() const { return m_adSize; }
    // Resizes the view to the new size, keeping its origin.
    void setAdSize(AdSize size);
    const std::string& adUnitId() const { return m_adUnitId; }
    void setAdUnitId(std::string id) { m_adUnitId = std::move(id); }
    std::shared_ptr<ViewController> rootViewController() const { return m_rootViewController.lock(); }
    void setRootViewController(std::weak_ptr<ViewController> controller) { m_rootViewController = std::move(controller); }
    std::shared_ptr<BannerViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<BannerViewDelegate> delegate) { m_delegate = std::move(delegate); }

    void load(const AdRequest& request);
    bool hasAd() const { return m_hasAd; }
    // The ad screen while it is up (in-app click action).
    std::shared_ptr<AdScreenViewController> screen() const { return m_screen; }

private:
    void received(uint64_t load, bool fills);
    void tapped();
    void closeScreen();

    AdSize m_adSize;
    std::string m_adUnitId;
    std::weak_ptr<ViewController> m_rootViewController;
    std::weak_ptr<BannerViewDelegate> m_delegate;
    uint64_t m_load = 0;
    bool m_hasAd = false;
    std::shared_ptr<Label> m_caption;
    std::shared_ptr<AdScreenViewController> m_screen;
};

} // namespace kit
