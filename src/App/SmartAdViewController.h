// SmartAdViewController: a full screen that shows the app's 300 by 250 ad
// panel with a button to leave.
//
// It borrows the app delegate's one panel (making it when there is none),
// becomes its delegate and moves it into its container; the panel stays
// with the app delegate when the screen goes. A panel whose ad has arrived
// is not asked again, so the same ad shows each time. The skip button fades
// in over five seconds, at once when the ad fails; skipping always returns
// to the root of the navigation stack. Made from the nib
// "SmartAdViewController". Main thread only.
#pragma once

#include "App/AdViewDelegates.h"
#include "App/GradientViewController.h"
#include "Views/EmptyCustomBorderButton.h"
#include "kit/ui/Label.h"

#include <memory>

class SmartAdViewController : public GradientViewController, public SmartBannerAdViewDelegate {
public:
    static constexpr const char* nibName = "SmartAdViewController";
    static constexpr const char* screenName = "smart-banner-ad";
    static constexpr double skipFadeSeconds = 5;

    // Registers the nib's builder (the app at start-up; tests).
    static void registerNib();

    void loadView() override;
    void viewDidLoad() override;

    // The skip button's action.
    void skip_ClickedWithSender();
    void goBack();

    void didLoadedAdWithIsSuccess(bool isSuccess) override;
    void didClickedAd() override;

    // True once the skip button is fully shown: its fade has ended, or the
    // ad failed and it showed at once.
    bool isSkipButtonShown() const { return m_skipButtonShown; }

    std::weak_ptr<kit::Label> lblTitle;
    std::weak_ptr<EmptyCustomBorderButton> skipBtn;
    std::weak_ptr<kit::View> containerView;
    bool isClicked = false;

private:
    bool m_skipButtonShown = false;
};
