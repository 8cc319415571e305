// AssetReader: decoded media out of an asset's tracks — video frames as
// ARGB pixel buffers (for reversing clips) and audio as float samples (for
// waveforms and the engine) — within a time range that can be reset.
//
// Add outputs, startReading(), then call next() on each output until it
// returns nothing; status() then tells Completed or Failed (with error()).
// resetForReadingTimeRanges() restarts an output on another range (random
// access). Reading runs on the caller's thread; use an output from one
// thread at a time. Composition tracks read their first segment's file
// only when the track has one segment; edits are read through export.
#pragma once

#include "kit/media/Asset.h"
#include "kit/media/AudioSampleBuffer.h"
#include "kit/media/PixelBuffer.h"

namespace kit::media_detail {
class AudioDecoder;
class VideoDecoder;
}

namespace kit {

struct VideoSampleBuffer {
    MediaTime presentationTime;
    MediaTime duration; // until the next frame, when known
    PixelBufferPtr pixelBuffer;
};

class AssetReaderOutput {
public:
    virtual ~AssetReaderOutput();
    const AssetTrack& track() const { return m_track; }
    // Restarts the output on a new range (reading from its start).
    virtual bool resetForReadingTimeRange(const TimeRange&) = 0;

protected:
    friend class AssetReader;
    explicit AssetReaderOutput(AssetTrack track) : m_track(std::move(track)) {}
    virtual bool start(const TimeRange&, MediaError&) = 0;
    AssetTrack m_track;
    TimeRange m_range;
    std::optional<MediaError> m_error;
    bool m_done = false;
};

class VideoFrameOutput : public AssetReaderOutput {
public:
    static std::shared_ptr<VideoFrameOutput> make(const AssetTrack& track);
    ~VideoFrameOutput() override;
    // The next frame inside the range, in presentation order; nullopt at the end.
    std::optional<VideoSampleBuffer> next();
    bool resetForReadingTimeRange(const TimeRange&) override;

private:
    explicit VideoFrameOutput(AssetTrack track);
    bool start(const TimeRange&, MediaError&) override;
    struct HeldFrame;
    std::unique_ptr<media_detail::VideoDecoder> m_decoder;
    std::unique_ptr<HeldFrame> m_held; // last decoded frame before the range start
    std::optional<VideoSampleBuffer> m_pending;
};

class AudioSampleOutput : public AssetReaderOutput {
public:
    // sampleRate/channels of 0 keep the track's.
    static std::shared_ptr<AudioSampleOutput> make(const AssetTrack& track, int sampleRate = 0, int channels = 0);
    ~AudioSampleOutput() override;
    // Up to maxFrames interleaved float frames; nullopt at the end of the range.
    std::optional<AudioSampleBuffer> next(int maxFrames = 4096);
    bool resetForReadingTimeRange(const TimeRange&) override;

private:
    AudioSampleOutput(AssetTrack track, int sampleRate, int channels);
    bool start(const TimeRange&, MediaError&) override;
    int m_sampleRate;
    int m_channels;
    int64_t m_remaining = 0;
    int64_t m_position = 0;
    std::unique_ptr<media_detail::AudioDecoder> m_decoder;
};

class AssetReader {
public:
    enum class Status { Unknown, Reading, Completed, Failed, Cancelled };

    static std::shared_ptr<AssetReader> make(AssetPtr asset, MediaError* error = nullptr);
    // Defaults to the whole asset.
    void setTimeRange(const TimeRange& range) { m_range = range; }
    bool canAddOutput(const std::shared_ptr<AssetReaderOutput>&) const;
    void addOutput(std::shared_ptr<AssetReaderOutput>);
    bool startReading();
    void cancelReading();
    // Reading while outputs have data; Completed once every output ran out.
    Status status() const;
    std::optional<MediaError> error() const;

private:
    explicit AssetReader(AssetPtr asset) : m_asset(std::move(asset)) {}
    AssetPtr m_asset;
    std::optional<TimeRange> m_range;
    std::vector<std::shared_ptr<AssetReaderOutput>> m_outputs;
    Status m_status = Status::Unknown;
    std::optional<MediaError> m_error;
};

} // namespace kit
