#include "Core/ShellOperations.h"

ShellOperations& ShellOperations::shared()
{
    static ShellOperations operations;
    return operations;
}

void ShellOperations::reset() { shared() = ShellOperations {}; }

void ShellOperations::bannerHidden(bool hidden) const
{
    if (setBannerHidden)
        setBannerHidden(hidden);
}

void ShellOperations::interstitialGate() const
{
    if (showInterstitialIfNeeded)
        showInterstitialIfNeeded();
}

void ShellOperations::trackScreen(const std::string& screen, const std::string& event) const
{
    if (trackScreenEvent)
        trackScreenEvent(screen, event);
}

double ShellOperations::currentBannerHeight() const { return bannerHeight ? bannerHeight() : 0; }

double ShellOperations::bottomOverlayCover(const kit::View& view) const { return overlayCover ? overlayCover(view) : 0; }

void ShellOperations::tabbarVisible(bool visible) const
{
    if (setTabbarVisible)
        setTabbarVisible(visible);
}

void ShellOperations::tabBadge(const std::optional<std::string>& value, const std::string& type) const
{
    if (setTabBadge)
        setTabBadge(value, type);
}

void ShellOperations::play(const VideoItem& item, const std::optional<std::vector<VideoItem>>& list) const
{
    if (playVideo)
        playVideo(item, list);
}

void ShellOperations::playInSystemPlayer(const VideoItem& item) const
{
    if (playVideoInSystemPlayer)
        playVideoInSystemPlayer(item);
}

stateOfVC ShellOperations::playerState() const { return videoPlayerState ? videoPlayerState() : stateOfVC::hidden; }

bool ShellOperations::videoPlayerActive() const { return isVideoPlayerActive && isVideoPlayerActive(); }

void ShellOperations::askNotificationPermission(std::function<void(bool granted)> answer) const
{
    if (requestNotificationPermission)
        requestNotificationPermission(std::move(answer));
    else if (answer)
        answer(false);
}

void ShellOperations::readNotificationPermission(std::function<void(int state)> answer) const
{
    if (notificationPermissionState)
        notificationPermissionState(std::move(answer));
    else if (answer)
        answer(0);
}

void ShellOperations::registerForPush() const
{
    if (registerForPushNotifications)
        registerForPushNotifications();
}

std::shared_ptr<kit::ViewController> ShellOperations::closingPermissionPage() const
{
    return cameraRollPermissionPage ? cameraRollPermissionPage() : nullptr;
}

std::optional<kit::DatabaseReference> ShellOperations::database() const
{
    return databaseRoot ? databaseRoot() : std::nullopt;
}

void ShellOperations::importDone() const
{
    if (clearImportingURL)
        clearImportingURL();
}
