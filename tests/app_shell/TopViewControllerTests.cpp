// The top-screen lookup that every presentation starts from.
#include "App/AppDelegate.h"

#include "kit/testing/ui/UITest.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TabBarController.h"

#include <gtest/gtest.h>

using kit::NavigationController;
using kit::TabBarController;
using kit::ViewController;

// The app is not launched here. show() puts a controller up as the root, and the static lookup
// starts from there.
class TopViewControllerTest : public kit::testing::UITest { };

TEST_F(TopViewControllerTest, NoKeyWindowRootAnswersNone)
{
    EXPECT_FALSE(AppDelegate::topViewController());
}

TEST_F(TopViewControllerTest, FollowsTheSelectedTabsStackToItsModal)
{
    auto tabs = std::make_shared<TabBarController>();
    auto screen = std::make_shared<ViewController>();
    auto pushed = std::make_shared<ViewController>();
    auto navigation = NavigationController::withRoot(screen);
    // The second tab stays unselected, so an answer from its stack would show that the lookup
    // followed the wrong tab.
    tabs->setViewControllers({ navigation, NavigationController::withRoot(std::make_shared<ViewController>()) });
    show(tabs);
    EXPECT_EQ(AppDelegate::topViewController(), screen);

    navigation->push(pushed, false);
    runFor(1);
    EXPECT_EQ(AppDelegate::topViewController(), pushed);

    auto modal = std::make_shared<ViewController>();
    // The modal hangs on the pushed screen, so the lookup has to go from tab bar to stack to top
    // screen and then on to what that presents. Starting at the navigation controller joins the
    // same path.
    pushed->present(modal, false);
    runFor(1);
    EXPECT_EQ(AppDelegate::topViewController(), modal);
    EXPECT_EQ(AppDelegate::topViewController(navigation), modal);
}

// Without a selected tab there is no stack to follow, so the bar itself is the answer until it
// presents something.
TEST_F(TopViewControllerTest, ATabBarWithoutTabsAnswersWhatItPresents)
{
    auto tabs = std::make_shared<TabBarController>();
    show(tabs);
    EXPECT_EQ(AppDelegate::topViewController(), tabs);

    auto alert = kit::AlertController::make("Title", "Message");
    tabs->present(alert, false);
    runFor(1);
    EXPECT_EQ(AppDelegate::topViewController(), alert);
}
