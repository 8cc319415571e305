/*
 * Follows the rating page through taps on its rate button, stars and skip button, pushed on a
 * navigation stack or presented. A rate tap asks for the prompt or opens the store page, adds one
 * to "kHasRatedApp" and logs what it did; the first tap also stores the marker that sends the next
 * one to the store page. Skip leaves by the route the page came. Delays are checked by advancing
 * the run loop with runFor.
 */
#include "PagesTest.h"

#include "App/RateAppViewController.h"
#include "Core/CMSConfig.h"
#include "kit/base/RunLoop.h"
#include "kit/base/UserDefaults.h"
#include "kit/services/StoreReview.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"

#include <gtest/gtest.h>

namespace {
// The link expected for appID "99".
const char* rateStorePage = "itms-apps://itunes.apple.com/app/id99";

class RateAppPageTest : public PagesTest {
protected:
    // The page pushed on a navigation stack over a root screen.
    std::shared_ptr<RateAppViewController> pushPage()
    {
        // A second call replaces both the root screen and the navigation controller, so a test can
        // start over with a new stack.
        rootScreen = std::make_shared<kit::ViewController>();
        navigation = kit::NavigationController::withRoot(rootScreen);
        show(navigation);
        auto page = RateAppViewController::instantiateFromNib();
        navigation->push(page, false);
        runFor(1);
        return page;
    }
    void tapRate(RateAppViewController& page)
    {
        ASSERT_TRUE(kit::testing::tap(*page.btnRateApp()));
        // Handles what is due now without letting time pass, so the indicator's five seconds can
        // still be measured from the tap.
        runFor(0);
    }
    long long ratedCount() { return kit::UserDefaults::standard().integerForKey("kHasRatedApp"); }
    size_t openedCount() { return kit::Application::shared().openedURLs().size(); }

    std::shared_ptr<kit::ViewController> rootScreen;
    std::shared_ptr<kit::NavigationController> navigation;
};
}

TEST_F(RateAppPageTest, LoadHidesBannerTracksScreenAndDisappearingShowsBannerAgain)
{
    CMSConfig::settings().themeStyle.textColor = kit::Color::fromRGB(0x112233);
    auto page = pushPage();
    EXPECT_EQ(bannerHiddenCalls, std::vector<bool> { true });
    EXPECT_EQ(trackedScreens, (std::vector<std::pair<std::string, std::string>> { { "RatingVC", "open" } }));
    EXPECT_EQ(page->btnRateApp()->titleColor(kit::ControlState::Normal), kit::Color::fromRGB(0x112233));

    // The test's own pointer keeps the page alive after the pop, which is why the same page can be
    // pushed again below.
    navigation->pop(false);
    runFor(1);
    EXPECT_EQ(bannerHiddenCalls, (std::vector<bool> { true, false }));

    CMSConfig::settings().admob.isEnableBanner = false;
    navigation->push(page, false);
    runFor(1);
    navigation->pop(false);
    runFor(1);
    // With banners disabled in the settings, leaving the page must not bring the banner back, so
    // the last recorded call is a hide.
    EXPECT_EQ(bannerHiddenCalls.back(), true);
}

TEST_F(RateAppPageTest, FirstTapAsksForPromptAndSpinsFiveSecondsThenStorePage)
{
    CMSConfig::settings().appID = "99";
    auto page = pushPage();

    tapRate(*page);
    EXPECT_EQ(kit::StoreReview::requests().size(), 1u);
    EXPECT_EQ(openedCount(), 0u);
    EXPECT_TRUE(page->activityIndicator()->isAnimating());
    EXPECT_FALSE(page->activityIndicator()->isHidden());
    // Stored by the first tap; together with the valid appID it sends the second tap to the store
    // page.
    EXPECT_EQ(kit::UserDefaults::standard().stringForKey("store-kit-request-review"), "1");
    EXPECT_EQ(ratedCount(), 1);
    EXPECT_EQ(actions(), (std::vector<std::string> { "show-store-kit-rate-view", "request-rating-app" }));

    // The two runs add up to the five seconds: still spinning at 4.9, stopped at 5.0.
    runFor(4.9);
    EXPECT_TRUE(page->activityIndicator()->isAnimating());
    runFor(0.1);
    EXPECT_FALSE(page->activityIndicator()->isAnimating());

    analytics->clear();
    tapRate(*page);
    // Still the one request from the first tap: the second opened the store page and did not
    // prompt again.
    EXPECT_EQ(kit::StoreReview::requests().size(), 1u);
    EXPECT_EQ(kit::Application::shared().openedURLs(), std::vector<std::string> { rateStorePage });
    EXPECT_EQ(ratedCount(), 2);
    EXPECT_EQ(actions(), (std::vector<std::string> { "show-rate-view", "request-rating-app" }));
}

// The indicator's five-second stop belongs to the page: leaving the page
// while it spins leaves no delayed work behind.
TEST_F(RateAppPageTest, LeavingWhileTheIndicatorSpinsCancelsItsStop)
{
    auto page = pushPage();
    tapRate(*page);
    // Held separately so that its state can still be read after the page is gone.
    auto indicator = page->activityIndicator();
    ASSERT_TRUE(indicator->isAnimating());
    EXPECT_TRUE(kit::mainRunLoop().nextDueTime().has_value());

    // The pop drops the navigation controller's reference and the reset below drops the test's. If
    // the delayed stop held the page strongly, the weak pointer would not expire.
    navigation->pop(false);
    runFor(1);
    std::weak_ptr<RateAppViewController> gone = page;
    page.reset();
    ASSERT_TRUE(gone.expired());
    EXPECT_FALSE(kit::mainRunLoop().nextDueTime().has_value()) << "the stop is still scheduled";
    runFor(5);
    // Still spinning is the expected result: nobody stopped the indicator, which shows that the
    // scheduled stop never ran.
    EXPECT_TRUE(indicator->isAnimating()) << "the gone page's stop ran";
}

TEST_F(RateAppPageTest, TapWithNothingToOpenStillCounts)
{
    struct Case {
        const char* appID;
        bool marker;
    };
    // No prompt allowed and no appID; the marker set but an appID that is not
    // digits: nothing opens, the tap counts.
    const Case cases[] = { { "", false }, { "12 34", true }, { "id99", false } };
    // With the prompt off, the store page is the only route left, and none of the three appIDs
    // gives a link.
    CMSConfig::settings().isEnableRateStoreKit = false;
    auto page = pushPage();
    long long expected = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.appID);
        // The page stays the same through the rounds; a new appID takes effect at the next tap.
        CMSConfig::settings().appID = c.appID;
        if (c.marker)
            kit::UserDefaults::standard().setString("store-kit-request-review", "1");
        else
            kit::UserDefaults::standard().removeObject("store-kit-request-review");
        analytics->clear();
        tapRate(*page);
        // The counter is not reset between rounds, so it goes 1, 2, 3.
        EXPECT_EQ(ratedCount(), ++expected);
        EXPECT_EQ(openedCount(), 0u);
        EXPECT_TRUE(kit::StoreReview::requests().empty());
        EXPECT_EQ(actions(), std::vector<std::string> { "request-rating-app" });
    }
}

TEST_F(RateAppPageTest, StarsAreLoggedAfterRateAndBeforeSkip)
{
    auto page = pushPage();
    // The middle of the five stars.
    ASSERT_TRUE(kit::testing::tap(*page->ratingView()));
    // The centre lies two and a half stars across, inside the third star. The page keeps the value
    // as well as the view, and uses it for the log entries below.
    EXPECT_EQ(page->rateAppStars, 3);
    EXPECT_EQ(page->ratingView()->value(), 3);

    tapRate(*page);
    // The stars come last after a rate tap, whereas skipping logs them ahead of "rate-app-skip".
    EXPECT_EQ(actions().back(), "rate-app-stars-3");

    analytics->clear();
    ASSERT_TRUE(kit::testing::tap(*page->btnSkip()));
    runFor(1);
    EXPECT_EQ(actions(), (std::vector<std::string> { "rate-app-stars-3", "rate-app-skip" }));
}

TEST_F(RateAppPageTest, SkipLeavesTheWayThePageCame)
{
    // Pushed: one screen back, no stars logged.
    {
        auto page = pushPage();
        auto middle = std::make_shared<kit::ViewController>();
        // The extra screen between root and page tells the two ways back apart: one step back ends
        // at the middle screen, not at the root.
        navigation->setViewControllers({ rootScreen, middle, page });
        runFor(1);
        page->bntSkipClicked();
        runFor(1);
        EXPECT_EQ(navigation->topViewController(), middle);
        // No star was tapped, so there is no stars entry before the skip.
        EXPECT_EQ(actions(), std::vector<std::string> { "rate-app-skip" });
    }
    // Pushed with isBackRoot: back to the root.
    {
        auto page = pushPage();
        navigation->setViewControllers({ rootScreen, std::make_shared<kit::ViewController>(), page });
        runFor(1);
        page->isBackRoot = true;
        page->bntSkipClicked();
        runFor(1);
        // Going back a single screen would leave two controllers; one shows that the whole stack
        // was unwound.
        EXPECT_EQ(navigation->viewControllers().size(), 1u);
    }
    // Presented: dismissed.
    {
        auto presenter = std::make_shared<kit::ViewController>();
        show(presenter);
        // This page is in no navigation stack, so skipping has to dismiss it from its presenter.
        auto page = RateAppViewController::instantiateFromNib();
        presenter->present(page, false);
        runFor(1);
        ASSERT_EQ(presenter->presentedViewController(), page);
        page->bntSkipClicked();
        runFor(1);
        EXPECT_EQ(presenter->presentedViewController(), nullptr);
    }
}
