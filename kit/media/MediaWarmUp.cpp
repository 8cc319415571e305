#include "kit/media/MediaWarmUp.h"

#include "kit/media/detail/FFmpeg.h"

#include "kit/base/Queue.h"

namespace kit {

void warmUpMedia(std::function<void()> done)
{
    // Below the main thread: the screen asking for it is still drawing.
    backgroundQueue().async([done = std::move(done)]() mutable {
        media_detail::setUpLibraries();
        if (done)
            mainQueue().async(std::move(done));
    });
}

} // namespace kit
