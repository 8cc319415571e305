// InterstitialAd: a full-screen ad, simulated.
//
// Made for one ad unit; load() asks the network once (MobileAds decides the
// fill) and the delegate hears received or failed-to-receive on the main run
// loop. A ready ad is presented once from a controller as a full-screen ad
// screen with a close button: will-present, then on close will-dismiss and,
// once the screen is gone, did-dismiss; a tap on the ad tells
// will-leave-application. Presenting an ad that is not ready, used already,
// or from a controller that is missing or busy presenting tells
// failed-to-present on the next turn. Callbacks come in the network's order,
// on the main queue, and never after the ad is destroyed.
#pragma once

#include "kit/services/MobileAds.h"

#include <memory>
#include <string>

namespace kit {

class InterstitialAd;
class ViewController;
class AdScreenViewController;

class InterstitialAdDelegate {
public:
    virtual ~InterstitialAdDelegate() = default;
    virtual void interstitialDidReceiveAd(InterstitialAd&) { }
    virtual void interstitialDidFailToReceiveAd(InterstitialAd&, const AdError&) { }
    virtual void interstitialWillPresentScreen(InterstitialAd&) { }
    virtual void interstitialDidFailToPresentScreen(InterstitialAd&) { }
    virtual void interstitialWillDismissScreen(InterstitialAd&) { }
    virtual void interstitialDidDismissScreen(InterstitialAd&) { }
    virtual void interstitialWillLeaveApplication(InterstitialAd&) { }
};

class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
public:
    static std::shared_ptr<InterstitialAd> create(std::string adUnitId);

    const std::string& adUnitId() const { return m_adUnitId; }
    void setDelegate(std::weak_ptr<InterstitialAdDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<InterstitialAdDelegate> delegate() const { return m_delegate.lock(); }

    // One load per ad; a second one fails with an "already used" error.
    void load(const AdRequest& request);
    bool isReady() const { return m_ready && !m_used; }
    bool hasBeenUsed() const { return m_used; }
    void present(const std::shared_ptr<ViewController>& rootViewController);
    // The ad screen while it is up (tests, host).
    std::shared_ptr<AdScreenViewController> screen() const { return m_screen; }

    explicit InterstitialAd(std::string adUnitId);

private:
    void failToPresent(const char* reason);
    void close();

    std::string m_adUnitId;
    std::weak_ptr<InterstitialAdDelegate> m_delegate;
    bool m_loadStarted = false;
    bool m_ready = false;
    bool m_used = false;
    std::shared_ptr<AdScreenViewController> m_screen;
};

} // namespace kit
