/*
 * Decodes a time range of an asset's tracks into video frames and sound buffers, pulled by the
 * caller. AssetReader checks the range and starts each output on it; an output opens its decoder,
 * seeks, and then decodes a little further at each next(). Outputs must be added before
 * startReading, which works once per reader, while a single output can be sent to another range
 * with resetForReadingTimeRange. The reader learns of progress from the m_done and m_error of its
 * outputs. No lock is taken here.
 */
#include "kit/media/AssetReader.h"

#include "kit/media/detail/AudioDecoder.h"
#include "kit/media/detail/VideoDecoder.h"

#include <cmath>

namespace kit {

using namespace media_detail;

namespace {

// The file and stream behind a track; compositions with edits are not readable here.
const TrackSegment* soleSource(const AssetTrack& track, MediaError& error)
{
    // The result points into the track's own segment list, so it lasts no longer than that list
    // stays unchanged.
    if (track.segments.size() != 1 || track.segments[0].isEmpty()) {
        error = MediaError{MediaError::Code::NotSupported, "only a track of one file can be read directly", 0};
        return nullptr;
    }
    return &track.segments[0];
}

} // namespace

AssetReaderOutput::~AssetReaderOutput() = default;

// MARK: VideoFrameOutput

std::shared_ptr<VideoFrameOutput> VideoFrameOutput::make(const AssetTrack& track)
{
    if (track.mediaType != MediaType::Video)
        return nullptr;
    return std::shared_ptr<VideoFrameOutput>(new VideoFrameOutput(track));
}

// A decoded frame not yet turned into pixels, so frames passed over on the way to the range start
// cost no conversion.
struct VideoFrameOutput::HeldFrame {
    VideoDecoder::Frame frame;
};

VideoFrameOutput::VideoFrameOutput(AssetTrack track) : AssetReaderOutput(std::move(track)) {}
VideoFrameOutput::~VideoFrameOutput() = default;

bool VideoFrameOutput::start(const TimeRange& range, MediaError& error)
{
    const TrackSegment* source = soleSource(m_track, error);
    if (!source)
        return false;
    // The decoder is kept between ranges, so a later start just seeks.
    if (!m_decoder) {
        m_decoder = VideoDecoder::open(source->url, error, source->streamIndex);
        if (!m_decoder)
            return false;
    }
    m_range = range;
    m_done = false;
    // Frames left from the previous range would otherwise come out first in the new one.
    m_held.reset();
    m_pending.reset();
    m_decoder->seek(range.start().seconds());
    return true;
}

bool VideoFrameOutput::resetForReadingTimeRange(const TimeRange& range)
{
    MediaError error;
    if (!range.isValid() || !start(range, error)) {
        m_error = error;
        // A failed reset ends the output: next() gives nothing until a later start succeeds.
        m_done = true;
        return false;
    }
    return true;
}

std::optional<VideoSampleBuffer> VideoFrameOutput::next()
{
    if (m_done || !m_decoder)
        return std::nullopt;
    const double start = m_range.start().seconds();
    const double end = m_range.end().seconds();
    // A microsecond of slack, so that rounding in the seconds does not put a frame on the wrong
    // side of a boundary. The end is exclusive: a frame exactly there is left out.
    const double epsilon = 1e-6;
    // Each sample gets a new buffer at the decoder's own size, so nothing is scaled. Times are in
    // 600ths: a frame of 1/30 second lasts 20 units. A frame without a known duration leaves that
    // field at its default.
    auto convert = [this](VideoDecoder::Frame& frame) {
        VideoSampleBuffer sample;
        sample.presentationTime = MediaTime::fromSeconds(frame.time, 600);
        if (frame.duration > 0)
            sample.duration = MediaTime::fromSeconds(frame.duration, 600);
        sample.pixelBuffer = std::make_shared<PixelBuffer>(m_decoder->width(), m_decoder->height());
        m_decoder->convert(frame.picture.get(), sample.pixelBuffer->data(), sample.pixelBuffer->stride(),
            m_decoder->width(), m_decoder->height());
        return sample;
    };
    if (m_pending) {
        auto sample = std::move(m_pending);
        // Moving from an optional leaves it engaged, so without the reset the next call would
        // return an emptied sample.
        m_pending.reset();
        return sample;
    }
    MediaError error;
    while (auto frame = m_decoder->next(&error)) {
        if (frame->time >= end - epsilon)
            break;
        // Each earlier frame replaces the one held before it, so the last one before the start is
        // what remains.
        if (frame->time < start - epsilon) {
            // Keep only the frame showing at the range start; convert it only if used.
            m_held = std::make_unique<HeldFrame>(HeldFrame{std::move(*frame)});
            continue;
        }
        auto sample = convert(*frame);
        // With frames at 0.96, 1.00 and 1.04 and a start of 1.02, the frame at 1.00 is returned
        // now, under its own time, and 1.04 waits for the next call. If a frame begins right at
        // the start, the held one is no longer showing and is dropped.
        if (m_held && frame->time > start + epsilon) {
            // The frame on screen at the range start comes first.
            m_pending = std::move(sample);
            auto held = convert(m_held->frame);
            m_held.reset();
            return held;
        }
        m_held.reset();
        return sample;
    }
    // A code still at Unknown is taken as the plain end of the range or stream, not as a failure.
    if (error.code != MediaError::Code::Unknown)
        m_error = error;
    m_done = true;
    // No frame began inside the range, so the held one fills it: with frames at 1.00 and 1.04, a
    // range from 1.01 to 1.03 gives the frame at 1.00. As m_done is already set, the following
    // call ends.
    if (m_held) {
        auto held = convert(m_held->frame);
        m_held.reset();
        return held;
    }
    return std::nullopt;
}

// MARK: AudioSampleOutput

std::shared_ptr<AudioSampleOutput> AudioSampleOutput::make(const AssetTrack& track, int sampleRate, int channels)
{
    if (track.mediaType != MediaType::Audio)
        return nullptr;
    return std::shared_ptr<AudioSampleOutput>(new AudioSampleOutput(track, sampleRate, channels));
}

AudioSampleOutput::AudioSampleOutput(AssetTrack track, int sampleRate, int channels)
    : AssetReaderOutput(std::move(track)), m_sampleRate(sampleRate), m_channels(channels)
{
}

AudioSampleOutput::~AudioSampleOutput() = default;

bool AudioSampleOutput::start(const TimeRange& range, MediaError& error)
{
    const TrackSegment* source = soleSource(m_track, error);
    if (!source)
        return false;
    if (!m_decoder) {
        m_decoder = AudioDecoder::open(source->url, m_sampleRate, m_channels, error, source->streamIndex);
        if (!m_decoder)
            return false;
        // The decoder's actual rate and channel count replace those asked for. This must come
        // before the sums below, which count in samples at that rate.
        m_sampleRate = m_decoder->sampleRate();
        m_channels = m_decoder->channels();
    }
    m_range = range;
    m_done = false;
    m_decoder->seek(range.start().seconds());
    // From here on, time is counted in whole sample frames: a start of 0.5 seconds at 48000 is
    // position 24000. An infinite range gets a count too large to run out.
    m_position = std::llround(range.start().seconds() * m_sampleRate);
    m_remaining = range.duration().isPositiveInfinity() ? INT64_MAX : std::llround(range.duration().seconds() * m_sampleRate);
    return true;
}

bool AudioSampleOutput::resetForReadingTimeRange(const TimeRange& range)
{
    MediaError error;
    if (!range.isValid() || !start(range, error)) {
        m_error = error;
        m_done = true;
        return false;
    }
    return true;
}

std::optional<AudioSampleBuffer> AudioSampleOutput::next(int maxFrames)
{
    // Using up the range does not mark the output as done by itself; the call that finds nothing
    // left does. A caller must therefore read until it gets no buffer before the reader shows
    // Completed. A maxFrames of zero or less ends the output as well.
    if (m_done || !m_decoder || m_remaining <= 0 || maxFrames <= 0) {
        m_done = true;
        return std::nullopt;
    }
    AudioSampleBuffer buffer;
    buffer.sampleRate = m_sampleRate;
    buffer.channels = m_channels;
    // Taken from the running count, so the times do not drift: buffers of 1024 at 48000 start at
    // 0, 1024/48000 and 2048/48000.
    buffer.presentationTime = MediaTime(m_position, m_sampleRate);
    // The smaller value is picked in 64 bits before narrowing, since m_remaining may be INT64_MAX.
    int want = static_cast<int>(std::min<int64_t>(maxFrames, m_remaining));
    buffer.samples.resize(static_cast<size_t>(want) * m_channels);
    MediaError error;
    int got = m_decoder->read(buffer.samples.data(), want, &error);
    // Zero is the end of the sound and a negative count is an error. A short read is normal: the
    // buffer shrinks to what came, and both counters move by that amount.
    if (got <= 0) {
        if (got < 0)
            m_error = error;
        m_done = true;
        return std::nullopt;
    }
    buffer.samples.resize(static_cast<size_t>(got) * m_channels);
    m_position += got;
    m_remaining -= got;
    return buffer;
}

// MARK: AssetReader

std::shared_ptr<AssetReader> AssetReader::make(AssetPtr asset, MediaError* error)
{
    if (!asset) {
        if (error)
            *error = MediaError{MediaError::Code::InvalidArgument, "no asset", 0};
        return nullptr;
    }
    // Asking for the error may load the asset on this thread. An asset that has an error but still
    // lists tracks is let through.
    if (auto loadError = asset->loadError(); loadError && asset->tracks().empty()) {
        if (error)
            *error = *loadError;
        return nullptr;
    }
    return std::shared_ptr<AssetReader>(new AssetReader(std::move(asset)));
}

bool AssetReader::canAddOutput(const std::shared_ptr<AssetReaderOutput>& output) const
{
    return output && m_status == Status::Unknown;
}

void AssetReader::addOutput(std::shared_ptr<AssetReaderOutput> output)
{
    // An output that is null or comes after the start is dropped without notice, so callers who
    // need to know ask canAddOutput first.
    if (canAddOutput(output))
        m_outputs.push_back(std::move(output));
}

bool AssetReader::startReading()
{
    if (m_status != Status::Unknown)
        return false;
    // An asset of unknown duration makes this range invalid, which fails the start below unless
    // m_range was set.
    TimeRange whole(MediaTime::zero(), m_asset->duration());
    TimeRange range = m_range ? *m_range : whole;
    if (!range.isValid()) {
        m_error = MediaError{MediaError::Code::InvalidArgument, "invalid time range", 0};
        m_status = Status::Failed;
        return false;
    }
    for (auto& output : m_outputs) {
        MediaError error;
        // The first failure stops the loop and is final for this reader, because a start needs the
        // status Unknown.
        if (!output->start(range, error)) {
            m_error = error;
            m_status = Status::Failed;
            return false;
        }
    }
    m_status = Status::Reading;
    return true;
}

void AssetReader::cancelReading()
{
    if (m_status == Status::Reading || m_status == Status::Unknown)
        m_status = Status::Cancelled;
    // Marking the outputs makes their next() return nothing, even where a video frame was waiting.
    for (auto& output : m_outputs)
        output->m_done = true;
}

AssetReader::Status AssetReader::status() const
{
    // Completed is worked out on each call and not stored in m_status, so resetting an output
    // turns it back to Reading. One failed output outweighs the others, and a started reader with
    // no outputs is Completed at once.
    if (m_status != Status::Reading)
        return m_status;
    for (auto& output : m_outputs)
        if (output->m_error)
            return Status::Failed;
    for (auto& output : m_outputs)
        if (!output->m_done)
            return Status::Reading;
    return Status::Completed;
}

std::optional<MediaError> AssetReader::error() const
{
    // A failure to start comes before the outputs' own errors, which are searched in the order
    // they were added.
    if (m_error)
        return m_error;
    for (auto& output : m_outputs)
        if (output->m_error)
            return output->m_error;
    return std::nullopt;
}

} // namespace kit
