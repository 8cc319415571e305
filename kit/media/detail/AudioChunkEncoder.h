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
#include <memory>
#include <vector>

namespace kit::media_detail {

// The packets of one stretch, kept until their turn to be written: their
// bytes end to end in large blocks and a few numbers each, since an AVPacket
// of its own apiece (packet, buffer and padding) costs about a third as much
// again as an AAC packet's bytes, and the stretches side by side hold
// several minutes of them. A packet with side data is kept whole.
class PacketRun {
public:
    void append(PacketPtr packet);
    size_t size() const { return m_entries.size(); }
    // Each packet in order, with its times, duration and flags; the packet
    // refers to the run's bytes and is only valid during the call. Stops at
    // the first false.
    bool forEach(const std::function<bool(AVPacket*)>& write) const;
    void clear();

private:
    struct Entry {
        int64_t pts;
        int64_t dts;
        int64_t duration;
        int size;
        int flags;
        int whole = -1; // index into m_whole, or -1: the bytes are in the blocks
        uint8_t* bytes = nullptr;
    };
    std::vector<Entry> m_entries;
    std::vector<std::unique_ptr<uint8_t[]>> m_blocks;
    size_t m_blockUsed = 0;
    size_t m_blockSize = 0;
    std::vector<PacketPtr> m_whole;
};

struct AudioChunk {
    const float* samples = nullptr; // interleaved, starting at `firstFrame`
    int64_t firstFrame = 0;
    int64_t frames = 0;
    int64_t keepFrom = 0; // packets with keepFrom <= pts < keepUntil are kept
    int64_t keepUntil = 0;
};

// Samples of priming before a stretch (about 6 s at 44.1 kHz) and of run-out after it.
// The frames just after a seam settle within a second of priming, but the
// encoder's rate control drifts for seconds more: with 1.5 s the coding
// error stays several times the one-pass encode's for 3 to 5 s past a seam.
constexpr int64_t kChunkLeadFrames = 256 * 1024;
constexpr int64_t kChunkTailFrames = 2 * 1024;

// Where a track is cut into stretches that are encoded side by side. Every
// stretch but the first also encodes its priming, so the first takes that
// much more of the track: then each stretch but the last costs the same,
// and the cores running them finish together instead of one waiting for
// the other's priming. Every stretch starts on a whole encoder frame.
class StretchPlan {
public:
    // About `count` stretches over `frames` (one when there is nothing to split).
    StretchPlan(int64_t frames, int64_t count);
    int64_t count() const { return m_count; }
    int64_t start(int64_t index) const;
    int64_t stop(int64_t index) const;

private:
    int64_t m_frames = 0;
    int64_t m_first = 0; // the first stretch's length
    int64_t m_size = 0;  // every other's, but the last may be shorter
    int64_t m_count = 1;
};

// Encodes the chunk with a fresh encoder set up like `model` (an open
// encoder); the kept packets go to `packets`, times in samples.
bool encodeAudioChunk(const AVCodecContext& model, const AudioChunk&, PacketRun& packets, MediaError& error);

// The next `frames` interleaved frames of a stretch (at most one encoder
// frame's worth), or null after a failure (error filled in).
using StretchSamples = std::function<const float*(int frames, MediaError& error)>;
// The same for a stretch whose samples are read as it is encoded (the
// chunk's `samples` is not used), so none of them wait in memory.
bool encodeAudioStretch(const AVCodecContext& model, const AudioChunk&, const StretchSamples& next,
    PacketRun& packets, MediaError& error);

} // namespace kit::media_detail
