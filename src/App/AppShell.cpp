/*
 * Answers the libraries' shell interfaces by passing each call on to the part of the app that does
 * the work. One instance is registered separately for each interface it implements, and the
 * installing functions decide which of them the libraries can reach. Apart from the window hooks
 * flag it keeps no state: most calls look up the app delegate afresh, so the delegate must exist
 * by the time they are made.
 */
#include "App/AppShell.h"

#include "App/AppDelegate.h"
#include "App/AppMatchReminders.h"
#include "App/AskPermissonViewController.h"
#include "App/BannerAdView.h"
#include "App/CustomNavigationViewController.h"
#include "App/CustomTabbarController.h"
#include "Core/ShellOperations.h"
#include "Video/VideoPlayer.h"
#include "kit/ui/ViewController.h"

const std::shared_ptr<AppShell>& AppShell::instance()
{
    // This static is the lasting owner. The installed pointers are weak, so with a temporary
    // shared_ptr here they would expire as soon as installation ended.
    static const auto shell = std::make_shared<AppShell>();
    return shell;
}

void AppShell::installLibraryServices()
{
    const auto& shell = instance();
    auto& operations = ShellOperations::shared();
    // The explicit weak_ptr type selects the service being installed. AppShell implements several
    // of the interfaces, so its own pointer type would not say which one is meant.
    operations.install(std::weak_ptr<WindowChrome>(shell));
    operations.install(std::weak_ptr<VideoPlayback>(VideoPlayer::shared()));
    operations.install(std::weak_ptr<NotificationPermission>(shell));
    operations.install(std::weak_ptr<AppSession>(shell));
    AppMatchReminders::install();
}

void AppShell::installWindowHooks()
{
    const auto& shell = instance();
    // Nothing turns this off again. With installLibraryServices() alone it stays false, and
    // setBannerHidden() returns without asking for the app delegate.
    shell->m_windowHooks = true;
    auto& operations = ShellOperations::shared();
    operations.install(std::weak_ptr<AdGate>(shell));
    operations.install(std::weak_ptr<ScreenTracker>(shell));
    // A launched app therefore needs only installWindowHooks(). Having called
    // installLibraryServices() before does no harm, as the same shell instance is passed again.
    installLibraryServices();
}

void AppShell::setBannerHidden(bool hidden)
{
    if (m_windowHooks)
        appDelegate().overlays().setBannerHidden(hidden);
}

double AppShell::bannerHeight() { return appDelegate().overlays().bannerAdView()->frame().height(); }

double AppShell::overlayCover(const kit::View& view) { return appDelegate().overlays().cover(view); }

void AppShell::setTabbarVisible(bool visible) { appDelegate().overlays().setTabbarVisible(visible); }

void AppShell::setTabBadge(const std::optional<std::string>& value, const std::string& type)
{
    auto tabs = appDelegate().tabbarVC();
    // Only nullopt removes the badge; an empty string is still a value and goes to setBadge().
    if (value)
        tabs->setBadge(*value, type);
    else
        tabs->removeBadge(type);
}

void AppShell::showInterstitialIfNeeded() { appDelegate().interstitials().showIfNeeded(); }

void AppShell::trackScreenEvent(const std::string& screen, const std::string& event)
{
    appDelegate().navigationVC()->trackScreenEvent(screen, event);
}

void AppShell::requestNotificationPermission(kit::OnceCallback<void(bool granted)> answer)
{
    appDelegate().notifications().requestPermission(std::move(answer));
}

void AppShell::notificationPermissionState(kit::OnceCallback<void(int state)> answer)
{
    // Static, so unlike the permission request this does not go through the app delegate.
    AppNotifications::permissionState(std::move(answer));
}

void AppShell::registerForPushNotifications() { appDelegate().notifications().registerForPush(); }

std::optional<kit::DatabaseReference> AppShell::databaseRoot() { return appDelegate().launch().refDatabase(); }

void AppShell::clearImportingURL() { appDelegate().launch().clearImportingURL(); }

std::shared_ptr<kit::ViewController> AppShell::cameraRollPermissionPage()
{
    // The camera-roll browser's page goes back to the browser when done.
    auto page = AskPermissonViewController::instantiateFromNib();
    page->isDismis = true;
    return page;
}
