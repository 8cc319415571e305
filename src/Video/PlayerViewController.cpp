#include "Video/PlayerViewController.h"

#include "Core/AnaEvent.h"
#include "Core/AnalyticsActions.h"
#include "Core/ShellOperations.h"
#include "kit/ui/Nib.h"

std::shared_ptr<PlayerViewController> PlayerViewController::instantiateFromNib()
{
    if (!kit::Nib::has(nibName))
        kit::Nib::registerController(nibName, [] { return std::make_shared<PlayerViewController>(); });
    if (auto made = kit::Nib::instantiateController<PlayerViewController>(nibName))
        return made;
    // A builder registered under this name that makes another class is a
    // programming error; the app still needs its one player screen.
    return std::make_shared<PlayerViewController>();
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
