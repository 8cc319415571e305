#include "Core/ShellOperations.h"

ShellOperations& ShellOperations::shared()
{
    static ShellOperations operations;
    return operations;
}

void ShellOperations::reset() { shared() = ShellOperations {}; }

void ShellOperations::bannerHidden(bool hidden) const
{
    if (auto service = chrome())
        service->setBannerHidden(hidden);
}

void ShellOperations::interstitialGate() const
{
    if (auto service = adGate())
        service->showInterstitialIfNeeded();
}

void ShellOperations::trackScreen(const std::string& screen, const std::string& event) const
{
    if (auto service = tracker())
        service->trackScreenEvent(screen, event);
}

double ShellOperations::currentBannerHeight() const
{
    auto service = chrome();
    return service ? service->bannerHeight() : 0;
}

double ShellOperations::bottomOverlayCover(const kit::View& view) const
{
    auto service = chrome();
    return service ? service->overlayCover(view) : 0;
}

void ShellOperations::tabbarVisible(bool visible) const
{
    if (auto service = chrome())
        service->setTabbarVisible(visible);
}

void ShellOperations::tabBadge(const std::optional<std::string>& value, const std::string& type) const
{
    if (auto service = chrome())
        service->setTabBadge(value, type);
}

void ShellOperations::play(const VideoItem& item, const std::optional<std::vector<VideoItem>>& list,
    const std::optional<PlaylistItem>& relatedPlaylist) const
{
    if (auto service = playback())
        service->playVideo(item, list, relatedPlaylist);
}

void ShellOperations::playShuffled(const std::vector<VideoItem>& list) const
{
    if (auto service = playback())
        service->playVideosShuffled(list);
}

void ShellOperations::playInSystemPlayer(const VideoItem& item) const
{
    if (auto service = playback())
        service->playVideoInSystemPlayer(item);
}

stateOfVC ShellOperations::playerState() const
{
    auto service = playback();
    return service ? service->videoPlayerState() : stateOfVC::hidden;
}

bool ShellOperations::videoPlayerActive() const
{
    auto service = playback();
    return service && service->isVideoPlayerActive();
}

bool ShellOperations::resumeVideo() const
{
    auto service = playback();
    return service && service->resumeVideo();
}

void ShellOperations::pauseVideo() const
{
    if (auto service = playback())
        service->pauseVideo();
}

void ShellOperations::togglePlayPause() const
{
    if (auto service = playback())
        service->togglePlayPause();
}

void ShellOperations::playNextVideo() const
{
    if (auto service = playback())
        service->playNextVideo();
}

void ShellOperations::playPreviousVideo() const
{
    if (auto service = playback())
        service->playPreviousVideo();
}

void ShellOperations::askNotificationPermission(kit::OnceCallback<void(bool granted)> answer) const
{
    if (auto service = permission())
        service->requestNotificationPermission(std::move(answer));
    else
        answer(false);
}

void ShellOperations::readNotificationPermission(kit::OnceCallback<void(int state)> answer) const
{
    if (auto service = permission())
        service->notificationPermissionState(std::move(answer));
    else
        answer(0);
}

void ShellOperations::registerForPush() const
{
    if (auto service = permission())
        service->registerForPushNotifications();
}

std::shared_ptr<kit::ViewController> ShellOperations::closingPermissionPage() const
{
    auto service = session();
    return service ? service->cameraRollPermissionPage() : nullptr;
}

std::optional<kit::DatabaseReference> ShellOperations::database() const
{
    auto service = session();
    return service ? service->databaseRoot() : std::nullopt;
}

void ShellOperations::importDone() const
{
    if (auto service = session())
        service->clearImportingURL();
}
