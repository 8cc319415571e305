// RateAppViewController: the rating page: pick stars, then rate or skip.
//
// Made from its nib ("RateAppViewController"), pushed by the More screen or
// presented by the score-guess share card. Rate asks for the system rating
// prompt the first time (marking it under storeKitKey) and opens the store
// page from then on when an appID is set; every rate tap counts in
// "kHasRatedApp", also when nothing could be opened. Skip leaves the page:
// dismissed when it was presented, else popped (to the root with
// isBackRoot). The window banner is hidden while the page shows. The
// indicator's five-second stop is the page's own: a page that has gone
// leaves nothing scheduled. Main thread only.
#pragma once

#include "Core/DelayedBlocks.h"
#include "Views/StarRatingView.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <string>

class RateAppViewController : public kit::ViewController {
public:
    static constexpr const char* nibName = "RateAppViewController";
    static constexpr const char* screenName = "RatingVC";
    static constexpr double indicatorSeconds = 5;

    static void registerNib();
    static std::shared_ptr<RateAppViewController> instantiateFromNib();

    bool isBackRoot = false;
    int rateAppStars = 0;
    std::string storeKitKey = "store-kit-request-review";

    std::shared_ptr<kit::Label> lblRateAppTitle() const { return m_lblRateAppTitle.lock(); }
    std::shared_ptr<kit::Button> btnRateApp() const { return m_btnRateApp.lock(); }
    std::shared_ptr<kit::Button> btnSkip() const { return m_btnSkip.lock(); }
    std::shared_ptr<kit::ActivityIndicatorView> activityIndicator() const { return m_activityIndicator.lock(); }
    std::shared_ptr<StarRatingView> ratingView() const { return m_ratingView.lock(); }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void ratingView_ChangeValue(StarRatingView& sender);
    void bntRateAppClicked();
    void bntSkipClicked();
    // The page's rating request (store page, system prompt or nothing), then
    // the tap count.
    void rateApp();

private:
    void logStars() const;

    std::weak_ptr<kit::Label> m_lblRateAppTitle;
    std::weak_ptr<kit::Button> m_btnRateApp;
    std::weak_ptr<kit::Button> m_btnSkip;
    std::weak_ptr<kit::ActivityIndicatorView> m_activityIndicator;
    std::weak_ptr<StarRatingView> m_ratingView;
    // The indicator's stop, five seconds after a prompt; dropped with the page.
    DelayedBlocks m_delays;
};
