#include "App/BlackStatusNoTabbarViewController.h"

#include "App/AppDelegate.h"
#include "App/CustomTabbarController.h"
#include "kit/ui/Application.h"

void BlackStatusNoTabbarViewController::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    kit::Application::shared().statusBarStyle = kit::StatusBarStyle::Default;
    appDelegate().tabbarVC()->setTabBarHidden(true);
    appDelegate().loadInterstitial();
}

void BlackStatusNoTabbarViewController::viewWillDisappear(bool animated)
{
    kit::ViewController::viewWillDisappear(animated);
    appDelegate().tabbarVC()->setTabBarHidden(false);
    kit::Application::shared().statusBarStyle = kit::StatusBarStyle::LightContent;
}
