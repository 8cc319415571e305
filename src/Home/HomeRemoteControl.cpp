#include "Home/HomeRemoteControl.h"

#include "Core/AnaEvent.h"
#include "Home/HomeHandOver.h"

void handleRemoteControl(const kit::RemoteControlEvent& event, const std::string& prefix, RemoteControlTarget target)
{
    if (event.type != kit::RemoteControlEvent::RemoteControl)
        return;
    auto& handOver = HomeHandOver::services();
    const bool radio = target == RemoteControlTarget::RadioFirst && handOver.currentRadioChannel().has_value();
    std::string action;
    switch (event.subtype) {
    case kit::RemoteControlEvent::Play:
        if (radio)
            handOver.resumeAudio();
        else
            handOver.resumeVideo();
        action = "-event-play";
        break;
    case kit::RemoteControlEvent::Pause:
        if (radio)
            handOver.pauseAudio();
        else
            handOver.pauseVideo();
        action = "-event-pause";
        break;
    case kit::RemoteControlEvent::TogglePlayPause:
        handOver.togglePlayPause();
        action = "-event-toggle";
        break;
    case kit::RemoteControlEvent::NextTrack:
        handOver.playNextVideo();
        action = "-event-play-next";
        break;
    case kit::RemoteControlEvent::PreviousTrack:
        handOver.playPreviousVideo();
        action = "-event-play-pre";
        break;
    default:
        break;
    }
    if (!action.empty())
        AnaEvent::logEvent(prefix + action);
    AnaEvent::logEvent(prefix + "-remoteevent");
}
