/*
 * Sends a remote-control event to one of two shared players and logs it under the calling screen's
 * prefix. The target is worked out once per event, and the switch then both acts and chooses the
 * log suffix.
 */
#include "Home/HomeRemoteControl.h"

#include "Audio/AudioPlaybackModel.h"
#include "Audio/AudioPlayer.h"
#include "Core/AnaEvent.h"
#include "Video/VideoPlayer.h"

void handleRemoteControl(const kit::RemoteControlEvent& event, const std::string& prefix, RemoteControlTarget target)
{
    if (event.type != kit::RemoteControlEvent::RemoteControl)
        return;
    // VideoOnly ends the test before the audio model is asked. In RadioFirst mode a current
    // channel is enough, whether it is playing or paused, so Play can resume a paused radio.
    const bool radio = target == RemoteControlTarget::RadioFirst && AudioPlaybackModel::shared().nowPlaying().has_value();
    std::string action;
    switch (event.subtype) {
    case kit::RemoteControlEvent::Play:
        if (radio)
            AudioPlayer::shared().play();
        else
            VideoPlayer::shared()->resumeVideo();
        action = "-event-play";
        break;
    case kit::RemoteControlEvent::Pause:
        if (radio)
            AudioPlayer::shared().pause();
        else
            VideoPlayer::shared()->pauseVideo();
        action = "-event-pause";
        break;
    case kit::RemoteControlEvent::TogglePlayPause:
        VideoPlayer::shared()->togglePlayPause();
        action = "-event-toggle";
        break;
    case kit::RemoteControlEvent::NextTrack:
        VideoPlayer::shared()->playNextVideo();
        action = "-event-play-next";
        break;
    case kit::RemoteControlEvent::PreviousTrack:
        VideoPlayer::shared()->playPreviousVideo();
        action = "-event-play-pre";
        break;
    // Other subtypes leave the action empty, so they produce just the general log entry. For a
    // pause with prefix "home" the log gets "home-event-pause" and then "home-remoteevent".
    default:
        break;
    }
    if (!action.empty())
        AnaEvent::logEvent(prefix + action);
    AnaEvent::logEvent(prefix + "-remoteevent");
}
