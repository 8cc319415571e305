// The base screens: the gradient behind the content and the status-bar screens.
#include "AdsTestSupport.h"

#include "App/BlackStatusNoTabbarViewController.h"
#include "App/BlackStatusViewController.h"
#include "App/CustomTabbarController.h"
#include "App/GradientViewController.h"
#include "Core/CMSConfig.h"
#include "kit/services/MobileAds.h"
#include "kit/ui/Application.h"
#include "kit/ui/GradientLayer.h"
#include "kit/ui/NavigationController.h"

#include <gtest/gtest.h>

class BaseScreenTest : public AdsTest {
protected:
    // The tab bar as the root, with one tab whose stack the test pushes onto.
    std::shared_ptr<kit::NavigationController> showTabs()
    {
        // The plain root stays under whatever a test pushes, so a pop has a screen to go back to.
        auto navigation = kit::NavigationController::withRoot(std::make_shared<kit::ViewController>());
        auto tabs = appDelegate().tabbarVC();
        tabs->setViewControllers({ navigation });
        show(tabs);
        // Starting from light makes both changes visible: a pushed screen turns the style to
        // Default, and popping it has to bring LightContent back.
        kit::Application::shared().statusBarStyle = kit::StatusBarStyle::LightContent;
        return navigation;
    }
};

TEST_F(BaseScreenTest, TheGradientSitsBelowEveryOtherLayer)
{
    auto screen = std::make_shared<GradientViewController>();
    auto view = screen->view();
    // This stops the test when there are no sublayers, since front() on an empty list is
    // undefined.
    ASSERT_FALSE(view->layer().sublayers().empty());
    EXPECT_TRUE(std::dynamic_pointer_cast<kit::GradientLayer>(view->layer().sublayers().front()));
}

TEST_F(BaseScreenTest, ANoTabbarScreenHidesTheTabBarAndBringsItBackEvenWhenTheSettingsHideIt)
{
    // With the setting off, a visible bar after the pop can only come from the screen itself
    // putting it back.
    CMSConfig::settings().isEnableShowTabbar = false;
    auto navigation = showTabs();
    navigation->push(std::make_shared<BlackStatusNoTabbarViewController>(), false);
    runFor(0.01);
    EXPECT_TRUE(appDelegate().tabbarVC()->isTabBarHidden());
    EXPECT_EQ(kit::Application::shared().statusBarStyle, kit::StatusBarStyle::Default);
    EXPECT_EQ(kit::MobileAds::shared().requestCount(), 1);

    // Leaving the screen undoes both of its changes, the hidden bar and the default style.
    navigation->pop(false);
    runFor(0.01);
    EXPECT_FALSE(appDelegate().tabbarVC()->isTabBarHidden());
    EXPECT_EQ(kit::Application::shared().statusBarStyle, kit::StatusBarStyle::LightContent);
}

TEST_F(BaseScreenTest, AStatusScreenFollowsTheTabBarSettingAndAsksForAnAdEachTime)
{
    CMSConfig::settings().isEnableShowTabbar = false;
    auto navigation = showTabs();
    // The second visit pushes a new screen and shows that the style change and its undoing work
    // again, not just once.
    for (int visit = 0; visit < 2; ++visit) {
        navigation->push(std::make_shared<BlackStatusViewController>(), false);
        runFor(0.01);
        EXPECT_TRUE(appDelegate().tabbarVC()->isTabBarHidden());
        EXPECT_EQ(kit::Application::shared().statusBarStyle, kit::StatusBarStyle::Default);
        navigation->pop(false);
        runFor(0.01);
        EXPECT_EQ(kit::Application::shared().statusBarStyle, kit::StatusBarStyle::LightContent);
    }
    // One request for each of the two visits; an ad kept from the first visit would leave the
    // count at 1.
    EXPECT_EQ(kit::MobileAds::shared().requestCount(), 2);
}
