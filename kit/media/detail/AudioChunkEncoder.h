// AudioChunkEncoder: one stretch of a long AAC track encoded on its own,
// so that stretches can be encoded on several cores at once and joined
// without a seam. Each stretch's encoder starts early, primed with the
// samples before the stretch (long enough for its rate control to settle
// where a one-pass encode would be), and runs a little past the end; only
// the packets whose times fall inside the stretch are kept, so the joined
// packets have exactly the times a one-pass encode gives. Times are in
// samples on the whole track's timeline.
#pragma once

#include "kit/media/detail/FFmpeg.h"

#include <functional>
#include <vector>

namespace kit::media_detail {

struct AudioChunk {
    const float* samples = nullptr; // interleaved, starting at `firstFrame`
    int64_t firstFrame = 0;
    int64_t frames = 0;
    int64_t keepFrom = 0; // packets with keepFrom <= pts < keepUntil are kept
    int64_t keepUntil = 0;
};

// Samples of priming before a stretch (about 6 s at 44.1 kHz) and of run-out after it.
constexpr int64_t kChunkLeadFrames = 256 * 1024;
constexpr int64_t kChunkTailFrames = 2 * 1024;

// Encodes the chunk with a fresh encoder set up like `model` (an open
// encoder); the kept packets go to `packets`, times in samples.
bool encodeAudioChunk(const AVCodecContext& model, const AudioChunk&, std::vector<PacketPtr>& packets, MediaError& error);

// The next `frames` interleaved frames of a stretch (at most one encoder
// frame's worth), or null after a failure (error filled in).
using StretchSamples = std::function<const float*(int frames, MediaError& error)>;
// The same for a stretch whose samples are read as it is encoded (the
// chunk's `samples` is not used), so none of them wait in memory.
bool encodeAudioStretch(const AVCodecContext& model, const AudioChunk&, const StretchSamples& next,
    std::vector<PacketPtr>& packets, MediaError& error);

} // namespace kit::media_detail
