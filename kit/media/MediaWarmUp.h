// Media readied ahead of use: a screen that will soon make a file (the score
// video maker) asks for it as it opens, and FFmpeg's libraries load on a
// background thread while the user, or the drawing of what goes into the
// file, is busy. The first export or writer then starts at once instead of
// loading them first (some 70-90 ms).
#pragma once

#include "kit/base/OnceCallback.h"

namespace kit {

// Starts the warm-up in the background and returns (on a single usable core
// it does nothing); `done` (optional) runs once on the main queue when it
// has finished. Calling it again, or using
// media while it runs, is safe: the libraries load once, whoever asks first.
void warmUpMedia(OnceCallback<void()> done = {});

} // namespace kit
