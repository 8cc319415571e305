// The common handling of remote controls (lock screen, headphones) by the
// screens that play: play, pause and next go to the video player while it
// is active, otherwise play and pause go to the shared audio player; next
// without a video and previous do nothing.
#pragma once

#include "kit/ui/Responder.h"

void handleAudioRemoteControl(const kit::RemoteControlEvent* event);
