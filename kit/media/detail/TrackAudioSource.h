// TrackAudioSource: one audio track (its edit segments) as a continuous
// stream of interleaved float samples from a start time, silence in gaps.
// Several of them summed make the mix of a composition. Sources given the
// same SharedAudioInputs read each file through one shared input (an
// export's stretches, read side by side).
#pragma once

#include "kit/media/AssetTrack.h"
#include "kit/media/detail/AudioDecoder.h"

namespace kit::media_detail {

class TrackAudioSource {
public:
    TrackAudioSource(AssetTrack track, int sampleRate, int channels,
        std::shared_ptr<SharedAudioInputs> inputs = nullptr);
    // Positions the stream at `seconds` on the track's timeline.
    void seek(double seconds);
    // The same at a frame (at the output rate) of the track's timeline.
    void seekToFrame(int64_t frame);
    int channels() const { return m_channels; }
    // Adds (mixes) `frames` frames into out; returns false on a decode error.
    bool mixInto(float* out, int frames, MediaError& error);
    // Writes `frames` frames to out, silence included, whatever it held: the
    // first track of a mix, read straight into it with no pass to clear it
    // and none to add.
    bool readInto(float* out, int frames, MediaError& error);

private:
    bool render(float* out, int frames, bool add, MediaError& error);

    AssetTrack m_track;
    int m_rate;
    int m_channels;
    int64_t m_position = 0; // output frame on the track's timeline
    int m_openSegment = -1;
    std::shared_ptr<SharedAudioInputs> m_inputs;
    std::unique_ptr<AudioDecoder> m_decoder;
    std::vector<float> m_scratch;
};

} // namespace kit::media_detail
