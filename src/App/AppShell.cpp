#include "App/AppShell.h"

#include "App/AppDelegate.h"
#include "App/AppMatchReminders.h"
#include "App/AskPermissonViewController.h"
#include "App/BannerAdView.h"
#include "App/CustomNavigationViewController.h"
#include "App/CustomTabbarController.h"
#include "Core/ShellOperations.h"
#include "Video/PlayerContainerView.h"
#include "Video/PlayerViewController.h"
#include "kit/ui/ViewController.h"

const std::shared_ptr<AppShell>& AppShell::instance()
{
    static const auto shell = std::make_shared<AppShell>();
    return shell;
}

void AppShell::installLibraryServices()
{
    const auto& shell = instance();
    auto& operations = ShellOperations::shared();
    operations.install(std::weak_ptr<WindowChrome>(shell));
    operations.install(std::weak_ptr<VideoPlayback>(shell));
    operations.install(std::weak_ptr<NotificationPermission>(shell));
    operations.install(std::weak_ptr<AppSession>(shell));
    AppMatchReminders::install();
}

void AppShell::installWindowHooks()
{
    const auto& shell = instance();
    shell->m_windowHooks = true;
    auto& operations = ShellOperations::shared();
    operations.install(std::weak_ptr<AdGate>(shell));
    operations.install(std::weak_ptr<ScreenTracker>(shell));
    installLibraryServices();
}

void AppShell::setBannerHidden(bool hidden)
{
    if (m_windowHooks)
        appDelegate().setBannerHidden(hidden);
}

double AppShell::bannerHeight() { return appDelegate().bannerAdView()->frame().height(); }

double AppShell::overlayCover(const kit::View& view) { return appDelegate().overlayCover(view); }

void AppShell::setTabbarVisible(bool visible) { appDelegate().setTabbarVisible(visible); }

void AppShell::setTabBadge(const std::optional<std::string>& value, const std::string& type)
{
    auto tabs = appDelegate().tabbarVC();
    if (value)
        tabs->setBadge(*value, type);
    else
        tabs->removeBadge(type);
}

void AppShell::showInterstitialIfNeeded() { appDelegate().showInterstitialIfNeeded(); }

void AppShell::trackScreenEvent(const std::string& screen, const std::string& event)
{
    appDelegate().navigationVC()->trackScreenEvent(screen, event);
}

void AppShell::playVideo(const VideoItem& item, const std::optional<std::vector<VideoItem>>& list,
    const std::optional<PlaylistItem>& relatedPlaylist)
{
    appDelegate().playVideo(item, list, relatedPlaylist);
}

void AppShell::playVideosShuffled(const std::vector<VideoItem>& list) { appDelegate().playVideosShuffled(list); }

void AppShell::playLibraryVideos(const std::vector<kit::PhotoAsset>& videos, size_t index)
{
    appDelegate().playLibraryVideos(videos, index);
}

void AppShell::playVideoInSystemPlayer(const VideoItem& item) { appDelegate().playVideoInSystemPlayer(item); }

stateOfVC AppShell::videoPlayerState() { return appDelegate().playerVC()->state(); }

bool AppShell::isVideoPlayerActive()
{
    if (std::dynamic_pointer_cast<PlayerViewController>(kit::topViewController()))
        return true;
    return appDelegate().playerVC()->state() == stateOfVC::minimized;
}

bool AppShell::resumeVideo()
{
    auto container = appDelegate().playerVC()->playerContainerView();
    if (!container)
        return false;
    container->resumeByRequest();
    return true;
}

void AppShell::pauseVideo() { appDelegate().playerVC()->pause(); }

void AppShell::togglePlayPause() { appDelegate().playerVC()->togglePlayPause(); }

void AppShell::playNextVideo() { appDelegate().playerVC()->playNext(); }

void AppShell::playPreviousVideo()
{
    auto player = appDelegate().playerVC();
    if (!player->currentItem())
        return;
    if (auto previous = player->previousVideoItem(*player->currentItem()))
        player->playVideoItem(*previous);
}

void AppShell::requestNotificationPermission(kit::OnceCallback<void(bool granted)> answer)
{
    appDelegate().requestNotificationPermission(std::move(answer));
}

void AppShell::notificationPermissionState(kit::OnceCallback<void(int state)> answer)
{
    appDelegate().notificationPermissionState(std::move(answer));
}

void AppShell::registerForPushNotifications() { appDelegate().registerForPushNotifications(); }

std::optional<kit::DatabaseReference> AppShell::databaseRoot() { return appDelegate().refDatabase(); }

void AppShell::clearImportingURL() { appDelegate().clearImportingURL(); }

std::shared_ptr<kit::ViewController> AppShell::cameraRollPermissionPage()
{
    // The camera-roll browser's page goes back to the browser when done.
    auto page = AskPermissonViewController::instantiateFromNib();
    page->isDismis = true;
    return page;
}
