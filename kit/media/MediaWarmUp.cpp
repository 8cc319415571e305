#include "kit/media/MediaWarmUp.h"

#include "kit/media/detail/FFmpeg.h"
#include "kit/media/detail/UsableCores.h"

#include "kit/base/Queue.h"

namespace kit {

void warmUpMedia(OnceCallback<void()> done)
{
    if (done)
        done.requireRun("warmUpMedia");
    // On one core the loading would only take turns with the caller's
    // drawing, each the other's data out of the caches: there the first
    // use loads the libraries, as without a warm-up.
    if (media_detail::usableCores() == 1) {
        if (done)
            mainQueue().async(std::move(done));
        return;
    }
    // Below the main thread: the screen asking for it is still drawing.
    backgroundQueue().async([done = std::move(done)]() mutable {
        media_detail::setUpLibraries();
        if (done)
            mainQueue().async(std::move(done));
    });
}

} // namespace kit
