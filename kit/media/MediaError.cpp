#include "kit/media/MediaError.h"

extern "C" {
#include <libavutil/error.h>
}

namespace kit {

std::string MediaError::description() const
{
    if (ffmpegCode == 0)
        return message;
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(ffmpegCode, buffer, sizeof buffer);
    return message + " (FFmpeg: " + buffer + ")";
}

} // namespace kit
