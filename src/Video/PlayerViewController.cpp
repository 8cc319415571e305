#include "Video/PlayerViewController.h"

#include "Core/AnaEvent.h"
#include "Core/AnalyticsActions.h"
#include "Core/CMSConfig.h"
#include "Core/ShellOperations.h"
#include "Video/PlayerContainerView.h"
#include "kit/ui/Nib.h"

namespace {

std::weak_ptr<PlayerViewController>& sharedPlayer()
{
    static std::weak_ptr<PlayerViewController> player;
    return player;
}

std::shared_ptr<PlayerViewController> remembered(std::shared_ptr<PlayerViewController> player)
{
    sharedPlayer() = player;
    return player;
}

} // namespace

std::shared_ptr<PlayerViewController> PlayerViewController::instantiateFromNib()
{
    if (!kit::Nib::has(nibName))
        kit::Nib::registerController(nibName, [] { return std::make_shared<PlayerViewController>(); });
    if (auto made = kit::Nib::instantiateController<PlayerViewController>(nibName))
        return remembered(made);
    // A builder registered under this name that makes another class is a
    // programming error; the app still needs its one player screen.
    return remembered(std::make_shared<PlayerViewController>());
}

std::shared_ptr<PlayerViewController> PlayerViewController::shared() { return sharedPlayer().lock(); }

void PlayerViewController::setPlayerContainerView(const std::shared_ptr<PlayerContainerView>& container)
{
    m_playerContainerView = container;
}

bool PlayerViewController::isPlaying() const
{
    auto container = playerContainerView();
    return container && container->isPlaying();
}

void PlayerViewController::pauseVideo()
{
    auto container = playerContainerView();
    if (!container)
        return;
    if (auto view = container->playerView())
        view->player()->pause();
    if (auto controls = container->playerControl())
        controls->setPlaying(false);
    container->isForcePaused = true;
}

bool PlayerViewController::canPlayVideo() const
{
    auto container = playerContainerView();
    if (!container || state == stateOfVC::hidden)
        return false;
    auto message = container->messageView();
    return !message || message->isHidden();
}

void PlayerViewController::minimizePlayer()
{
    ShellOperations::shared().tabbarVisible(CMSConfig::settings().isEnableShowTabbar);
    state = stateOfVC::minimized;
    auto container = playerContainerView();
    if (!container)
        return;
    container->hideControls();
    if (auto placer = delegate.lock())
        placer->animatePlayerView(stateOfVC::minimized);
    updateLayoutForState();
}

void PlayerViewController::reloadVideo()
{
    auto container = playerContainerView();
    if (!container || currentPreparePlayVideoURL.empty())
        return;
    container->isForcePaused = false;
    container->playURL(currentPreparePlayVideoURL);
}

void PlayerViewController::shareVideo() { }

void PlayerViewController::updateLayoutForState() { }

void PlayerViewController::setDeviceOrientation(DeviceOrientation orientation) { rotatedPlayerView(orientation); }

void PlayerViewController::rotatedPlayerView(DeviceOrientation orientation)
{
    if (state != stateOfVC::fullScreen || !playerContainerView())
        return;
    if (orientation == DeviceOrientation::landscapeLeft || orientation == DeviceOrientation::landscapeRight)
        isFullscreen = true;
    else if (orientation == DeviceOrientation::portrait)
        isFullscreen = false;
}

void PlayerViewController::playVideoItem(const VideoItem& item)
{
    if (item.videoId.value_or("").empty()) {
        AnaEvent::logEvent(AnalyticsActions::playerCanNotOpenVideo);
        return;
    }
    if (isPlayingInBGMode) {
        AnaEvent::logEvent(AnalyticsActions::playerPlayingInBgMode);
        return;
    }
    currentItem = item;
    setState(stateOfVC::fullScreen);
}

void PlayerViewController::closePlayer()
{
    currentItem.reset();
    setState(stateOfVC::hidden);
    ShellOperations::shared().tabbarVisible(true);
    playlistItems.clear();
    videoItems.clear();
    relatedPlaylist.reset();
}

void PlayerViewController::setState(stateOfVC newState)
{
    state = newState;
    if (auto placer = delegate.lock())
        placer->animatePlayerView(newState);
}
