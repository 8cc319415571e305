// The common handling of remote controls (lock screen, headphones) by the
// screens that play: play, pause and next go to the video player while it
// is active, otherwise play and pause go to the shared audio player; next
// without a video and previous do nothing.
//
// The screens that only play audio (the full audio player, the sound
// board, the sound categories) use the audio-only form: no video test,
// play and pause go to the shared audio player (whose play refuses over a
// video), next and previous to the screen's own steps.
#pragma once

#include "kit/ui/Responder.h"

#include <functional>

void handleAudioRemoteControl(const kit::RemoteControlEvent* event);

// Without `next` or `previous` that event does nothing.
void handleAudioOnlyRemoteControl(const kit::RemoteControlEvent& event, const std::function<void()>& next = {},
    const std::function<void()>& previous = {});
