// The smart ad screen: the borrowed panel, the skip button's fade and the way back.
#include "AdsTestSupport.h"

#include "App/SmartAdViewController.h"
#include "App/SmartBannerAdView.h"
#include "kit/services/MobileAds.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Nib.h"

#include <gtest/gtest.h>

class SmartAdScreenTest : public AdsTest {
protected:
    void SetUp() override
    {
        AdsTest::SetUp();
        // open() creates the screen by its nib name, so the nib has to be registered before any
        // test calls it.
        SmartAdViewController::registerNib();
        root = std::make_shared<kit::ViewController>();
        navigation = kit::NavigationController::withRoot(root);
        show(navigation);
    }
    // Pushes a second screen and the smart ad screen on top of it.
    std::shared_ptr<SmartAdViewController> open()
    {
        // The extra screen makes the stack three deep, so going back to the root differs from
        // popping just one screen.
        navigation->push(std::make_shared<kit::ViewController>(), false);
        auto screen = kit::Nib::instantiateController<SmartAdViewController>(SmartAdViewController::nibName);
        navigation->push(screen, false);
        runFor(0.01);
        return screen;
    }
    void answer() { runFor(kit::MobileAds::shared().loadDelay()); }

    std::shared_ptr<kit::ViewController> root;
    std::shared_ptr<kit::NavigationController> navigation;
};

TEST_F(SmartAdScreenTest, TheSkipButtonFadesInOverFiveSeconds)
{
    auto screen = open();
    auto skip = screen->skipBtn.lock();
    ASSERT_TRUE(skip);
    EXPECT_EQ(skip->currentTitle(), "Using free app with ads");
    EXPECT_FALSE(screen->isSkipButtonShown());
    // Together with the 0.01 seconds spent in open(), this is 4.91 seconds, just short of the
    // fade's end. The next 0.1 brings it to 5.01, where the button must be fully shown.
    runFor(4.9);
    EXPECT_FALSE(screen->isSkipButtonShown());
    runFor(0.1);
    EXPECT_TRUE(screen->isSkipButtonShown());
    EXPECT_EQ(skip->alpha(), 1);
}

TEST_F(SmartAdScreenTest, AFailedAdShowsTheSkipButtonAtOnce)
{
    // The policy is set before the banner is requested, so that this request is the one that
    // fails.
    kit::MobileAds::shared().setFillPolicy(kit::MobileAds::Fill::Never);
    appDelegate().smartBannerAdView()->loadBanner(root);
    auto screen = open();
    answer();
    // Only the network's delay has been waited out here, so it is the failure and not the fade
    // that shows the button.
    EXPECT_TRUE(screen->isSkipButtonShown());
    EXPECT_TRUE(appDelegate().smartBannerAdView()->bannerView->isHidden());
}

TEST_F(SmartAdScreenTest, TheScreenBorrowsThePanelAndDoesNotAskAgainOnceAnAdArrived)
{
    auto panel = appDelegate().smartBannerAdView();
    panel->loadBanner(root);
    auto first = open();
    // The single request is the panel's own from before the screen opened; opening it while the
    // answer is still due adds none.
    EXPECT_EQ(kit::MobileAds::shared().requestCount(), 1);
    answer();
    ASSERT_TRUE(panel->isLoadedAd);
    EXPECT_EQ(panel->superview(), first->containerView.lock());
    EXPECT_EQ(panel->frame(), (kit::Rect { 0, 0, 300, 250 }));

    first->skip_ClickedWithSender();
    // Lets the way back to the root finish before the next screen is pushed.
    runFor(1);
    auto second = open();
    EXPECT_EQ(kit::MobileAds::shared().requestCount(), 1);
    // There is one panel for both screens, and opening the second moves it out of the first one's
    // container.
    EXPECT_EQ(panel->superview(), second->containerView.lock());
}

TEST_F(SmartAdScreenTest, SkipReturnsToTheRootAndSaysWhetherTheAdWasTapped)
{
    auto screen = open();
    screen->skip_ClickedWithSender();
    runFor(1);
    // Root, second screen and ad screen made three; a plain pop would have left two.
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(countAction("smart-banner-skip-clicked"), 1);

    screen = open();
    // Reporting the tap changes the button's title and also which action the way back logs.
    screen->didClickedAd();
    EXPECT_EQ(screen->skipBtn.lock()->currentTitle(), "Great, back home");
    // Goes through the button's touch event instead of calling the handler, so the connection
    // between the two is tested as well.
    screen->skipBtn.lock()->sendActions(kit::ControlEvent::TouchUpInside);
    runFor(1);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(countAction("smart-banner-watched-back-clicked"), 1);
}
