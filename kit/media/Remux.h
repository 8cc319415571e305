// remuxMedia: a media file's audio and video, as they are (no decoding),
// copied into a new file of another container, e.g. an MP4 clip into an
// MPEG-TS segment for an HLS stream.
#pragma once

#include "kit/media/MediaError.h"
#include "kit/media/MediaTime.h"

#include <string>

namespace kit {

// `container` is FFmpeg's muxer name ("mpegts", "mp4", ...); every timestamp
// is moved `offset` later, so consecutive copies make one continuous stream.
// Input and output pass MediaAccess's rules like any other media; an
// existing output is replaced, a failed one removed. Other tracks are left
// out.
bool remuxMedia(const std::string& input, const std::string& output, const std::string& container,
    MediaTime offset = MediaTime::zero(), MediaError* error = nullptr);

// An M4A written in fragments (AudioFileSettings::fragmentSeconds), also one
// cut off by a crash, as a complete M4A of what its whole fragments hold,
// as long as a file written whole would be: `frames` long when known (a
// take that was closed). The take itself is left as it is.
bool completeRecording(const std::string& take, const std::string& output, int64_t frames = -1,
    MediaError* error = nullptr);

} // namespace kit
