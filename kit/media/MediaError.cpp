/*
 * Builds the readable text of a failure, adding FFmpeg's explanation for a nonzero number.
 */
#include "kit/media/MediaError.h"

#include "kit/media/detail/FFmpeg.h"

namespace kit {

std::string MediaError::description() const
{
    if (ffmpegCode == 0)
        return message;
    return message + " (FFmpeg: " + media_detail::errorText(ffmpegCode) + ")";
}

} // namespace kit
