/*
 * Keeps the SDL window's title and the media keys in step with the rest of the application.
 * Now-playing changes come in as notifications and end in updateTitle(), which reads the current
 * information afresh rather than from the notification. Keys go the other way: handleKey() turns a
 * key code into a remote-control event and sends it through the shared Application.
 */
#include "kit/host/MediaBridge.h"

#include "kit/host/PermissionAlert.h"
#include "kit/host/RatingPrompt.h"
#include "kit/playback/NowPlayingInfoCenter.h"
#include "kit/playback/PlaybackActivity.h"
#include "kit/ui/Application.h"

#include "kit/playback/detail/SDLLibrary.h"

namespace kit {

MediaBridge::MediaBridge(SDL_Window* window) : m_window(window)
{
    m_nowPlaying = NotificationCenter::defaultCenter().addObserver(
        NowPlayingInfoCenter::didChangeNotification, [this](const Notification&) { updateTitle(); });
    // The observer reports only later changes, so information set before this bridge existed is
    // picked up here.
    updateTitle();
    PermissionAlert::install();
    RatingPrompt::install();
}

MediaBridge::~MediaBridge()
{
    RatingPrompt::uninstall();
    PermissionAlert::uninstall();
}

std::string MediaBridge::windowTitle(const std::optional<NowPlayingInfo>& info)
{
    std::string title = "Kickmora";
    if (!info)
        return title;
    // A missing or empty part brings no separator: title "A" without an artist gives "Kickmora -
    // A".
    for (const auto& part : { info->title, info->artist })
        if (part && !part->empty())
            title += " - " + *part;
    return title;
}

void MediaBridge::updateTitle()
{
    const std::string title = windowTitle(NowPlayingInfoCenter::defaultCenter().nowPlayingInfo());
    SDL_SetWindowTitle(m_window, title.c_str());
}

std::optional<RemoteControlEvent::Subtype> MediaBridge::remoteControlForKey(int keycode, bool playing)
{
    switch (keycode) {
    case SDLK_AUDIOPLAY:
        return playing ? RemoteControlEvent::Pause : RemoteControlEvent::Play;
    case SDLK_AUDIOSTOP:
        return RemoteControlEvent::Pause;
    case SDLK_AUDIONEXT:
        return RemoteControlEvent::NextTrack;
    case SDLK_AUDIOPREV:
        return RemoteControlEvent::PreviousTrack;
    default:
        return std::nullopt;
    }
}

bool MediaBridge::handleKey(int keycode)
{
    // The players' own state: the app need not keep now-playing's rate current.
    auto subtype = remoteControlForKey(keycode, PlaybackActivity::isPlaying());
    // False leaves the key to the caller, with no event sent.
    if (!subtype)
        return false;
    RemoteControlEvent event;
    event.subtype = *subtype;
    Application::shared().sendRemoteControlEvent(event);
    return true;
}

} // namespace kit
