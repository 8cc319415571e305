// handleRemoteControl: the remote-control events of the video browsing
// screens. Play resumes the audio player while a radio channel is current
// (unless the screen sends everything to the video player), else the video
// player; pause likewise; toggle, next and previous go to the video player. A handled subtype logs "<prefix>-event-play",
// "-pause", "-toggle", "-play-next" or "-play-pre", then every event logs
// "<prefix>-remoteevent". Events of other types are ignored.
#pragma once

#include "kit/ui/Responder.h"

#include <string>

enum class RemoteControlTarget {
    RadioFirst, // the current radio channel takes play and pause
    VideoOnly,  // every event goes to the video player
};

void handleRemoteControl(const kit::RemoteControlEvent& event, const std::string& prefix,
    RemoteControlTarget target = RemoteControlTarget::RadioFirst);
