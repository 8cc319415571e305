// AudioDecoder: the audio track of one file as interleaved float samples at
// a chosen rate and channel count, with sample-exact seeking (the first
// sample read after seek(t) is the sample at t: decoding starts far enough
// before t for the codec to settle, and what lies before t is dropped).
// Only what the container counts as sound is read: the coder's priming and
// the padding of its last frame are left out. Damaged audio fails the read
// once more than a few packets will not decode. Audio that ends early, well
// before the length its container gives from its own index (a cut-off
// download, a file whose media data is gone), fails the read at that point,
// saying how far it got; a length the container only estimated from the bit
// rate is not held against it. Used by readers, export, audio files, the
// engine's player and waveforms. A decoder reads its own input, or a place
// of its own in an input shared with other decoders (SharedAudioInput), with
// the same result. Not thread-safe.
#pragma once

#include "kit/media/detail/FFmpeg.h"
#include "kit/media/detail/RoomAllocator.h"
#include "kit/media/detail/SharedAudioInput.h"

#include <optional>
#include <vector>

namespace kit::media_detail {

class AudioDecoder {
public:
    // sampleRate/channels of 0 keep the source's. streamIndex -1 picks the best audio stream.
    static std::unique_ptr<AudioDecoder> open(const std::string& url, int sampleRate, int channels,
        MediaError& error, int streamIndex = -1);
    // The same from a place of its own in a shared input.
    static std::unique_ptr<AudioDecoder> open(const std::shared_ptr<SharedAudioInput>& input, int sampleRate,
        int channels, MediaError& error, int streamIndex = -1);

    int sampleRate() const { return m_rate; }
    int channels() const { return m_channels; }
    int sourceSampleRate() const { return m_codec->sample_rate; }
    int sourceChannels() const { return m_codec->ch_layout.nb_channels; }
    const char* codecName() const { return m_codec->codec->name; }
    int64_t bitRate() const;
    // Stream duration in seconds (0 when unknown).
    double duration() const { return m_duration; }
    // Estimated length in output frames.
    int64_t lengthInFrames() const;

    bool seek(double seconds);
    // Reads up to `frames` interleaved frames into out; returns the count,
    // 0 at the end, -1 on a decode error or at an early end (error filled
    // in; the frames before an early end are read first).
    int read(float* out, int frames, MediaError* error = nullptr);
    // Once a read came to the end: the error when it came early, else nothing.
    std::optional<MediaError> endedEarly() const;
    // Position of the next sample to be read, in output frames.
    int64_t position() const { return m_position; }

private:
    AudioDecoder() = default;
    // The stream and codec of an opened input (`url` names it in errors).
    bool setUp(AVFormatContext* format, const std::string& url, int streamIndex, int sampleRate, int channels,
        MediaError& error);
    // The next packet, as av_read_frame gives it; `atEnd` tells whether a failure came at the input's end.
    int readPacket(AVPacket* packet, bool& atEnd);
    bool decodeMore(MediaError* error);
    // Places the first decoded samples after opening or seeking on the timeline.
    void placeFirstSamples(const AVFrame* frame);
    // Sets the resampler up for decoded audio of this layout, format and
    // rate (a stream may change them between frames).
    bool convertFrom(const AVChannelLayout& layout, int format, int rate);
    // The samples of a decoded frame that the container counts as sound (the
    // coder's padding after the last one left out).
    int samplesOfFrame(const AVFrame* frame) const;
    // Counts a packet that would not read or decode; true while that is still tolerable.
    bool tolerateBrokenPacket(int result, MediaError* error);

    InputFormatPtr m_ownFormat;
    std::unique_ptr<SharedAudioInput::Reader> m_shared;
    AVFormatContext* m_format = nullptr; // the own input or the shared one (only read through m_shared)
    CodecContextPtr m_codec;
    SwrPtr m_resampler;
    int m_inChannels = 0; // what the resampler takes
    int m_inFormat = -1;
    int m_inRate = 0;
    AVStream* m_stream = nullptr;
    int m_rate = 0;
    int m_channels = 0;
    double m_duration = 0;
    bool m_durationIndexed = false; // the length is the container's own word, not an estimate
    // Kept between reads (an hour is 155,000 frames), and empty between them.
    FramePtr m_frame = makeFrame();
    PacketPtr m_packet = makePacket();
    // Interleaved decoded samples not yet read; the resampler writes each
    // frame's straight onto the end, into room not cleared first.
    std::vector<float, RoomAllocator<float>> m_pending;
    size_t m_pendingOffset = 0;   // in floats
    int64_t m_position = 0;       // output frame index of the next sample read
    int64_t m_skipUntil = -1;     // after a seek: drop samples before this frame
    int64_t m_silence = 0;        // frames of silence to read before the pending samples
    double m_preroll = 0;         // seconds decoded before a seek target for the codec to settle
    bool m_readAny = false;       // a packet was read since opening
    int64_t m_goodPackets = 0;
    int64_t m_brokenPackets = 0;
    bool m_timed = false;         // the pending position is known from a timestamp
    bool m_endOfInput = false;
    bool m_flushed = false;
};

} // namespace kit::media_detail
