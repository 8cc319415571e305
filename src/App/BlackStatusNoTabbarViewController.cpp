/*
 * Hides the tab bar and darkens the status bar while the screen shows, requests an interstitial on
 * each appearance, and undoes both bar changes on leaving.
 */
#include "App/BlackStatusNoTabbarViewController.h"

#include "App/AppDelegate.h"
#include "kit/ui/Application.h"

void BlackStatusNoTabbarViewController::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    kit::Application::shared().statusBarStyle = kit::StatusBarStyle::Default;
    appDelegate().overlays().setTabbarVisible(false);
    appDelegate().interstitials().load();
}

void BlackStatusNoTabbarViewController::viewWillDisappear(bool animated)
{
    kit::ViewController::viewWillDisappear(animated);
    // Shown unconditionally; the tab bar setting is not consulted here.
    appDelegate().overlays().setTabbarVisible(true);
    kit::Application::shared().statusBarStyle = kit::StatusBarStyle::LightContent;
}
