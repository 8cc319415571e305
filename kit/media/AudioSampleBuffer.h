// AudioSampleBuffer: a run of interleaved 32-bit float audio frames and the
// time of the first one. Readers hand these out; writers take them in.
#pragma once

#include "kit/media/MediaTime.h"

#include <vector>

namespace kit {

struct AudioSampleBuffer {
    MediaTime presentationTime;
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples; // frames × channels

    int frames() const { return channels > 0 ? static_cast<int>(samples.size() / channels) : 0; }
    MediaTime duration() const { return MediaTime(frames(), sampleRate); }
};

} // namespace kit
