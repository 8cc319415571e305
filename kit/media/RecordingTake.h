// completeRecording: an M4A written in fragments while it was recorded
// (AudioFileSettings::fragmentSeconds), also one cut off by a crash, copied
// into a complete M4A without decoding.
#pragma once

#include "kit/media/MediaError.h"

#include <cstdint>
#include <string>

namespace kit {

// The copy holds what the take's whole fragments hold (a cut-off last
// fragment ends it) and is as long as a file written whole would be, its
// encoder's priming hidden: `frames` long when known (a take that was
// closed). `output` passes MediaAccess's rules; it is replaced when the copy
// is whole and left as it was otherwise. The take itself is left as it is.
bool completeRecording(const std::string& take, const std::string& output, int64_t frames = -1,
    MediaError* error = nullptr);

} // namespace kit
