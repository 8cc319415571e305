#include "kit/host/MediaBridge.h"

#include "kit/base/Queue.h"
#include "kit/playback/AudioSession.h"
#include "kit/playback/NowPlayingInfoCenter.h"
#include "kit/playback/PlaybackActivity.h"
#include "kit/ui/Application.h"

#include "kit/playback/detail/SDLLibrary.h"

namespace kit {

MediaBridge::MediaBridge(SDL_Window* window) : m_window(window)
{
    m_nowPlaying = NotificationCenter::defaultCenter().addObserver(
        NowPlayingInfoCenter::didChangeNotification, [this](const Notification&) { updateTitle(); });
    updateTitle();
    AudioSession::setRecordPermissionPrompt([window](std::function<void(bool)> answer) {
        mainQueue().async([window, answer] {
            const SDL_MessageBoxButtonData buttons[] = {
                {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Don't Allow"},
                {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "OK"},
            };
            SDL_MessageBoxData box{};
            box.flags = SDL_MESSAGEBOX_INFORMATION;
            box.window = window;
            box.title = "Microphone";
            box.message = "Kickmora would like to access the microphone.";
            box.numbuttons = 2;
            box.buttons = buttons;
            int chosen = 0;
            bool shown = SDL_ShowMessageBox(&box, &chosen) == 0;
            answer(shown && chosen == 1);
        });
    });
}

MediaBridge::~MediaBridge()
{
    AudioSession::setRecordPermissionPrompt(nullptr);
}

void MediaBridge::updateTitle()
{
    std::string summary = NowPlayingInfoCenter::defaultCenter().summary();
    std::string title = summary.empty() ? "Kickmora" : "Kickmora \u2014 " + summary;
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
    if (!subtype)
        return false;
    RemoteControlEvent event;
    event.subtype = *subtype;
    Application::shared().sendRemoteControlEvent(event);
    return true;
}

} // namespace kit
