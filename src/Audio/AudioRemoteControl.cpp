/*
 * Turns remote control events into player calls, chosen by the event's subtype. One function asks
 * whether a video is active and sends the event to the video through the shell, or to the shared
 * AudioPlayer. The other skips that question and leaves next and previous to the caller's
 * functions, which run before it returns. Neither keeps state between events.
 */
#include "Audio/AudioRemoteControl.h"

#include "Audio/AudioPlayer.h"
#include "Audio/AudioShell.h"
#include "Core/ShellOperations.h"
#include "kit/base/Log.h"

void handleAudioRemoteControl(const kit::RemoteControlEvent* event)
{
    if (!event)
        return;
    auto& shell = AudioShell::shared();
    // Asked anew for each event, so a video opened or closed since the last one is taken into
    // account.
    bool video = ShellOperations::shared().videoPlayerActive();
    switch (event->subtype) {
    case kit::RemoteControlEvent::Play:
        if (!video)
            AudioPlayer::shared().play();
        else
            shell.resumeVideo();
        break;
    case kit::RemoteControlEvent::Pause:
        if (!video)
            AudioPlayer::shared().pause();
        else
            shell.pauseVideo();
        break;
    case kit::RemoteControlEvent::NextTrack:
        if (video)
            shell.playNextVideo();
        break;
    // Has its own case so that it does nothing quietly instead of reaching the default log line.
    case kit::RemoteControlEvent::PreviousTrack:
        break;
    default:
        KIT_LOG_INFO() << "default action";
        break;
    }
}

void handleAudioOnlyRemoteControl(const kit::RemoteControlEvent& event, const std::function<void()>& next,
    const std::function<void()>& previous)
{
    switch (event.subtype) {
    case kit::RemoteControlEvent::Play:
        AudioPlayer::shared().play();
        KIT_LOG_INFO() << "btnPlay_Clicked";
        break;
    case kit::RemoteControlEvent::Pause:
        AudioPlayer::shared().pause();
        break;
    case kit::RemoteControlEvent::NextTrack:
        // Calling an empty std::function throws, and both callbacks default to empty, so they are
        // tested first.
        if (next)
            next();
        break;
    case kit::RemoteControlEvent::PreviousTrack:
        if (previous)
            previous();
        break;
    default:
        KIT_LOG_INFO() << "default action";
        break;
    }
}
