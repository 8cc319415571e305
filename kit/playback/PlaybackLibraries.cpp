#include "kit/playback/PlaybackLibraries.h"

#include "kit/base/FirstFrame.h"
#include "kit/base/Queue.h"
#include "kit/media/detail/FFmpeg.h"
#include "kit/playback/detail/SDLLibrary.h"

#include <mutex>
#include <thread>

namespace kit {

namespace {
// How long the worker waits for the first frame before it loads anyway.
constexpr double kFirstFrameWait = 5;
}

void loadPlaybackLibrariesSoon()
{
    static std::once_flag once;
    std::call_once(once, [] {
        std::thread([] {
            if (!firstFrame().admit(kFirstFrameWait))
                return;
            media_detail::ffmpeg();
            playback_detail::sdl();
            // The shared workers start here too: a player's first open loads
            // its media on them, and starting them there cost the main
            // thread a thread's start each.
            globalQueue();
            firstFrame().done();
        }).detach();
    });
}

} // namespace kit
