// MediaBridge: what the desktop window shows and asks for the media layer.
//
// While it lives (the window's lifetime) it shows the now-playing title in
// the window title, asks the person for permissions with alerts inside the
// window (PermissionAlert), never blocking the run loop,
// and turns the keyboard's media keys into remote-control events for the
// application: play/pause (play when no player is playing, pause otherwise),
// stop (pause), next and previous track.
#pragma once

#include "kit/base/NotificationCenter.h"
#include "kit/playback/NowPlayingInfoCenter.h"
#include "kit/ui/Responder.h"

#include <optional>
#include <string>

struct SDL_Window;

namespace kit {

class MediaBridge {
public:
    explicit MediaBridge(SDL_Window* window);
    ~MediaBridge();
    MediaBridge(const MediaBridge&) = delete;
    MediaBridge& operator=(const MediaBridge&) = delete;

    // True when the key was a media key (and its event was sent).
    bool handleKey(int keycode);
    // The event for a media key, given whether something is playing.
    static std::optional<RemoteControlEvent::Subtype> remoteControlForKey(int keycode, bool playing);
    // "Kickmora - Title - Artist" for the now-playing information ("Kickmora"
    // without). The separators are plain ASCII: under a "C" locale the
    // desktop turns a title with other characters away and keeps the old one.
    static std::string windowTitle(const std::optional<NowPlayingInfo>& info);

private:
    void updateTitle();

    SDL_Window* m_window;
    ObserverToken m_nowPlaying;
};

} // namespace kit
