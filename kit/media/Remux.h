// remuxMedia: a media file's audio and video, as they are (no decoding),
// copied into a new file of another container, e.g. an MP4 clip into an
// MPEG-TS segment for an HLS stream. combineMedia: the picture of one file
// and the sound of another, as they are, in one file.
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

// The video tracks of `videoInput` and the audio tracks of `audioInput`,
// interleaved by time, each keeping its own times, durations and edits (so
// an AAC track keeps its length to the sample). `fastStart` puts an MP4's
// index before its media. The same rules on files as remuxMedia.
bool combineMedia(const std::string& videoInput, const std::string& audioInput, const std::string& output,
    const std::string& container, bool fastStart, MediaError* error = nullptr);

} // namespace kit
