// AudioNowPlaying: the lock-screen information both audio players publish for
// the current channel, and the audio session that background play needs.
//
// The information is the channel's name as title, its frequency as artist,
// its picture as artwork (the app icon "launchicon" when it has no picture
// address) and a length of 0. A picture that cannot be had publishes nothing,
// so what the lock screen showed stays. Main thread only.
#pragma once

#include "Core/RadioItem.h"
#include "kit/base/OnceCallback.h"
#include "kit/image/Image.h"
#include "kit/net/RequestToken.h"
#include "kit/ui/Responder.h"

namespace AudioNowPlaying {

// Playback category, mode default, an active session; then remote controls
// are received and `responder` becomes first responder. False at the first
// step that fails (nothing is reported).
bool setupAudioSession(kit::Responder& responder);

// Hands `show` the channel's artwork: the app icon at once when the channel
// has no picture address (nothing when that image is missing), else the
// fetched picture when it arrives (nothing on failure). The token cancels
// the fetch; the caller keeps it.
kit::RequestToken loadArtwork(const RadioItem& channel, kit::OnceCallback<void(kit::ImagePtr)> show);

// Sets the now-playing information of the channel with its artwork.
void publish(const RadioItem& channel, const kit::ImagePtr& artwork);

} // namespace AudioNowPlaying
