/*
 * Switches the status bar to dark content while the screen shows, applies the tab bar setting and
 * requests an interstitial on each appearance.
 */
#include "App/BlackStatusViewController.h"

#include "App/AppDelegate.h"
#include "Core/CMSConfig.h"
#include "kit/ui/Application.h"

void BlackStatusViewController::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    kit::Application::shared().statusBarStyle = kit::StatusBarStyle::Default;
    appDelegate().overlays().setTabbarVisible(CMSConfig::settings().isEnableShowTabbar);
    appDelegate().interstitials().load();
}

void BlackStatusViewController::viewWillDisappear(bool animated)
{
    kit::ViewController::viewWillDisappear(animated);
    // The tab bar is left as it is; only the status bar is restored.
    kit::Application::shared().statusBarStyle = kit::StatusBarStyle::LightContent;
}
