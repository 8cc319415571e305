/*
 * Exports an asset to a media file according to a named preset, on a queue that belongs to the
 * session. The run checks the output, tracks and time range, declares the tracks to the output
 * file and begins it, then writes all the video, then the audio, and finishes the file. Video is
 * either copied packet by packet or decoded and encoded again segment by segment; audio tracks are
 * mixed into one. The output location, time range and file type are read on the queue, so they
 * must be set before the export starts. Cancelling only raises a flag that the run polls.
 */
#include "kit/media/ExportSession.h"

#include "kit/base/Queue.h"
#include "kit/media/MediaAccess.h"
#include "kit/media/detail/OutputFile.h"
#include "kit/media/detail/TrackAudioSource.h"
#include "kit/media/detail/VideoDecoder.h"

#include <cmath>
#include <filesystem>

namespace kit {

using namespace media_detail;

namespace {

struct Preset {
    const char* name;
    bool audioOnly;
    // This alone switches scaling on: maxHeight is looked at only when maxWidth is above 0.
    int maxWidth;  // 0: source size
    int maxHeight;
    // Lower values keep more quality and make larger files; audio-only presets never use it.
    int crf;
    int64_t audioBitRate;
    bool mayCopyVideo = false; // the source's own quality is what it asks for
};

constexpr Preset presets[] = {
    {"AppleM4A", true, 0, 0, 0, 256000},
    {"HighestQuality", false, 0, 0, 18, 256000, true},
    {"MediumQuality", false, 0, 0, 23, 128000},
    {"LowQuality", false, 640, 640, 28, 64000},
    {"640x480", false, 640, 480, 21, 128000},
    {"960x540", false, 960, 540, 21, 128000},
    {"1280x720", false, 1280, 720, 20, 192000},
    {"1920x1080", false, 1920, 1080, 20, 256000},
};

const Preset* findPreset(const std::string& name)
{
    for (const auto& preset : presets)
        if (name == preset.name)
            return &preset;
    return nullptr;
}

// Rounds to an even number, at least 2, because 4:2:0 video stores colour at half the width and
// height. 405 becomes 406, and 270.7 becomes 270.
int even(double value) { return std::max(2, static_cast<int>(std::lround(value / 2)) * 2); }

// Within a millisecond of zero, which absorbs rounding between time scales.
bool nearlyZero(double seconds) { return std::abs(seconds) < 1e-3; }

// A video track that nothing asks to change goes out as it is (with the
// preset that keeps the source's quality): one segment
// holding the whole of an H.264 stream (4:2:0, no reordering, starting at 0)
// placed at the start of a whole-asset export, already at the size the
// preset gives. Re-encoding it would only lose quality and time. Anything
// else (a trim, an edit, another codec, format or size) is re-encoded.
// Returns the opened source, or nullptr.
InputFormatPtr copyableVideo(const AssetTrack& video, const TimeRange& range, const TimeRange& whole, int width,
    int height, int& streamIndex)
{
    if (video.segments.size() != 1 || range.start() != whole.start() || range.duration() != whole.duration())
        return nullptr;
    const TrackSegment& segment = video.segments.front();
    if (segment.isEmpty() || !nearlyZero(segment.target.start().seconds()) || !nearlyZero(segment.source.start().seconds()))
        return nullptr;
    // A source that cannot be opened is no failure here: the caller falls back to re-encoding, and
    // opening the decoder there reports the error.
    MediaError ignored;
    InputFormatPtr input = openInput(segment.url, ignored);
    if (!input || segment.streamIndex >= static_cast<int>(input->nb_streams))
        return nullptr;
    const AVStream* stream = input->streams[segment.streamIndex];
    const AVCodecParameters* codec = stream->codecpar;
    // An unknown start time passes as 0, but an unknown duration is refused, since the
    // whole-stream test below needs it. Width and height are compared with the even output size,
    // so a stream with an odd side is re-encoded. An attached picture is cover art, not a real
    // video stream.
    if (codec->codec_type != AVMEDIA_TYPE_VIDEO || codec->codec_id != AV_CODEC_ID_H264
        || codec->format != AV_PIX_FMT_YUV420P || codec->video_delay != 0 || codec->width != width
        || codec->height != height || (stream->disposition & AV_DISPOSITION_ATTACHED_PIC)
        || (stream->start_time != AV_NOPTS_VALUE && stream->start_time != 0) || stream->duration == AV_NOPTS_VALUE)
        return nullptr;
    // The segment must take the stream whole, not a shorter part of it.
    if (stream->duration * av_q2d(stream->time_base) > segment.source.duration().seconds() + 1e-3)
        return nullptr;
    streamIndex = segment.streamIndex;
    return input;
}

} // namespace

std::vector<std::string> ExportSession::allPresets()
{
    std::vector<std::string> names;
    for (const auto& preset : presets)
        names.emplace_back(preset.name);
    return names;
}

std::shared_ptr<ExportSession> ExportSession::make(AssetPtr asset, const std::string& presetName)
{
    // Refusing unknown names here is what lets run use the result of findPreset without a null
    // check.
    if (!asset || !findPreset(presetName))
        return nullptr;
    return std::shared_ptr<ExportSession>(new ExportSession(std::move(asset), presetName));
}

std::optional<MediaError> ExportSession::error() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

void ExportSession::cancelExport()
{
    // The flag is not cleared again, so a cancel before the export starts also counts: the queued
    // work then ends as cancelled without calling run.
    m_cancelRequested = true;
}

void ExportSession::exportAsynchronously(OnceCallback<void()> completion)
{
    completion.requireRun("ExportSession::exportAsynchronously");
    std::shared_ptr<DispatchQueue> queue;
    {
        std::lock_guard lock(m_mutex);
        // An existing queue is the sign that the export was already started.
        if (m_queue) {
            // One export per session; a second call only gets its completion.
            m_queue->async(std::move(completion));
            return;
        }
        // Each session encodes on its own queue, so a short export never
        // waits behind a long one.
        m_queue = std::make_shared<DispatchQueue>("kit.media.export");
        queue = m_queue;
    }
    // The queued work holds the session, so it lives until the export is over even if the caller
    // lets go of it.
    auto self = shared_from_this();
    queue->async([self, completion = std::move(completion)]() mutable {
        MediaError error;
        Status result = Status::Completed;
        if (self->m_cancelRequested) {
            result = Status::Cancelled;
        } else {
            self->m_status = Status::Exporting;
            if (!self->run(error))
                result = error.code == MediaError::Code::Cancelled ? Status::Cancelled : Status::Failed;
        }
        {
            // The error is stored before the final status, so whoever sees Failed or Cancelled can
            // already read the reason. The completion comes last, on the export queue, and finds
            // both in place.
            std::lock_guard lock(self->m_mutex);
            if (result == Status::Failed)
                self->m_error = error;
            else if (result == Status::Cancelled)
                self->m_error = MediaError{MediaError::Code::Cancelled, "the export was cancelled", 0};
        }
        if (result == Status::Completed)
            self->m_progress = 1;
        self->m_status = result;
        if (completion)
            completion();
    });
}

bool ExportSession::run(MediaError& error)
{
    const Preset& preset = *findPreset(m_preset);
    auto output = MediaAccess::resolveOutput(m_outputURL, &error);
    if (!output)
        return false;
    // An existing file is never overwritten; the check comes before anything is created.
    if (std::filesystem::exists(output->path)) {
        error = MediaError{MediaError::Code::Write, "the output file already exists: " + output->path.string(), 0};
        return false;
    }
    // A load error is fatal only if it left no tracks; otherwise what did load is exported.
    if (auto loadError = m_asset->loadError(); loadError && m_asset->tracks().empty()) {
        error = *loadError;
        return false;
    }
    std::vector<AssetTrack> audioTracks = m_asset->tracks(MediaType::Audio);
    std::vector<AssetTrack> videoTracks = preset.audioOnly ? std::vector<AssetTrack>{} : m_asset->tracks(MediaType::Video);
    if (audioTracks.empty() && videoTracks.empty()) {
        error = MediaError{MediaError::Code::NoSuchTrack,
            preset.audioOnly ? "the asset has no audio to export" : "the asset has nothing to export", 0};
        return false;
    }
    MediaTime assetDuration = m_asset->duration();
    // Without a finite length neither the range nor the progress fractions below could be worked
    // out.
    if (!assetDuration.isNumeric()) {
        error = MediaError{MediaError::Code::NotSupported, "cannot export media of unknown length", 0};
        return false;
    }
    TimeRange whole(MediaTime::zero(), assetDuration);
    // The requested range is clipped to the asset: 8 to 13 s of a 10 s asset exports 8 to 10 s.
    TimeRange range = m_timeRange ? m_timeRange->intersection(whole) : whole;
    if (!range.isValid() || range.duration() <= MediaTime::zero()) {
        error = MediaError{MediaError::Code::InvalidArgument, "the time range holds no media", 0};
        return false;
    }
    // An audio-only preset decides the container itself and overrides m_fileType.
    FileType type = preset.audioOnly ? FileType::AppleM4A : m_fileType;
    auto file = OutputFile::create(output->path.string(), media_detail::containerFor(type), m_fastStart, error);
    if (!file)
        return false;

    // Only the first video track is exported, while all audio tracks are mixed.
    const AssetTrack* video = videoTracks.empty() ? nullptr : &videoTracks.front();
    InputFormatPtr copiedVideo;
    int copiedStream = -1;
    if (video) {
        OutputFile::VideoSettings settings;
        double width = video->naturalSize.width, height = video->naturalSize.height;
        // Video is only scaled down, with one factor for both sides so its shape is kept. A
        // 1080x1920 source under the 1280x720 preset gets min(1.185, 0.375) = 0.375, which gives
        // 405x720 and, made even, 406x720.
        if (preset.maxWidth > 0 && (width > preset.maxWidth || height > preset.maxHeight)) {
            double scale = std::min(preset.maxWidth / width, preset.maxHeight / height);
            width *= scale;
            height *= scale;
        }
        settings.width = even(width);
        settings.height = even(height);
        settings.crf = preset.crf;
        settings.timescale = 90000;
        settings.rotation = rotationDegrees(video->preferredTransform);
        // This needs the final even size, so it comes after scaling. The opened input is kept, as
        // the copy loop below reads from it.
        if (preset.mayCopyVideo)
            copiedVideo = copyableVideo(*video, range, whole, settings.width, settings.height, copiedStream);
        if (copiedVideo) {
            const AVStream* stream = copiedVideo->streams[copiedStream];
            if (!file->addVideoCopy(stream->codecpar, stream->time_base, settings.rotation, error))
                return false;
        } else if (!file->addVideo(settings, error)) {
            return false;
        }
    }
    int sampleRate = 44100, channels = 1;
    for (auto& track : audioTracks) {
        // The mix is as wide as its widest track, but at most stereo; a track with an unknown
        // channel count is taken as stereo.
        channels = std::max(channels, std::min(2, track.channels > 0 ? track.channels : 2));
        // The first track sets the output rate, and 44100 stands if it has none.
        if (track.sampleRate > 0 && &track == &audioTracks.front())
            sampleRate = track.sampleRate;
    }
    if (!audioTracks.empty()) {
        // The bit rate is capped at 128000 per channel, so a mono export with a 256000 preset gets
        // 128000.
        OutputFile::AudioSettings settings{OutputFile::AudioCodec::AAC, sampleRate, channels, std::min<int64_t>(preset.audioBitRate, 128000LL * channels)};
        if (!file->addAudio(settings, error))
            return false;
    }
    if (!audioTracks.empty())
        file->expectAudioFrames(std::llround(range.duration().seconds() * sampleRate));
    if (!file->begin(error))
        return false;

    const double start = range.start().seconds();
    const double length = range.duration().seconds();
    // Besides testing the flag, this sets the error and abandons the file, so a caller has only to
    // return false.
    auto cancelled = [this, &error, &file] {
        if (!m_cancelRequested)
            return false;
        error = MediaError{MediaError::Code::Cancelled, "the export was cancelled", 0};
        file->abandon();
        return true;
    };

    if (copiedVideo) {
        AVFormatContext* input = copiedVideo.get();
        // Discarding the other streams spares reading packets that would be thrown away.
        for (unsigned i = 0; i < input->nb_streams; ++i)
            input->streams[i]->discard = static_cast<int>(i) == copiedStream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
        const AVRational timeBase = input->streams[copiedStream]->time_base;
        PacketPtr packet = makePacket();
        int result;
        while ((result = av_read_frame(input, packet.get())) >= 0) {
            if (cancelled())
                return false;
            if (packet->stream_index == copiedStream) {
                // Video fills the first half of the progress; a packet without a timestamp leaves
                // it where it is.
                if (packet->dts != AV_NOPTS_VALUE)
                    m_progress = std::clamp(static_cast<float>(0.5 * packet->dts * av_q2d(timeBase) / length), 0.0f, 0.5f);
                if (!file->writeVideoPacket(packet.get(), error)) {
                    file->abandon();
                    return false;
                }
            }
            // The one packet is reused, so its data must be released before the next read, also
            // when it belonged to another stream.
            av_packet_unref(packet.get());
        }
        // The loop ends on any negative result, and only end of file means the whole stream was
        // copied.
        if (result != AVERROR_EOF) {
            error = makeError(MediaError::Code::Decode, "cannot read the video of " + video->segments.front().url, result);
            file->abandon();
            return false;
        }
    } else if (video) {
        for (const auto& segment : video->segments) {
            // Empty segments and those outside the range write no frames. Later segments still
            // land correctly, because output times come from the timeline and not from what was
            // written before.
            TimeRange part = segment.target.intersection(range);
            if (segment.isEmpty() || !part.isValid() || part.duration() <= MediaTime::zero())
                continue;
            auto decoder = VideoDecoder::open(segment.url, error, segment.streamIndex);
            if (!decoder) {
                file->abandon();
                return false;
            }
            // With an export range from 10 s and a segment at 8 to 20 s whose source starts at 100
            // s, the part begins at 10 s, sourceStart is 102 and shift is -102, so a frame at
            // 102.04 s is written at 0.04 s.
            double sourceStart = segment.source.start().seconds() + (part.start() - segment.target.start()).seconds();
            double sourceEnd = sourceStart + part.duration().seconds();
            double shift = part.start().seconds() - start - sourceStart; // source time → output time
            decoder->seek(sourceStart);
            std::optional<VideoDecoder::Frame> held; // the latest frame at or before the segment start
            const double epsilon = 1e-6;
            while (auto frame = decoder->next(&error)) {
                if (cancelled())
                    return false;
                // Decoding can begin before the wanted time, so earlier frames are dropped except
                // for the latest, which is what is on screen when the segment starts.
                if (frame->time < sourceStart - epsilon) {
                    held = std::move(frame);
                    continue;
                }
                // If no frame falls on the start itself, the held one is written there. With
                // frames at 1.00 and 1.04 s and a start at 1.01 s, the first goes out at the
                // segment's start and the second 0.03 s later. This comes before the end test, so
                // a part shorter than one frame still gets a picture.
                if (held && frame->time > sourceStart + epsilon) {
                    if (!file->writeVideoFrame(held->picture.get(), part.start().seconds() - start, error)) {
                        file->abandon();
                        return false;
                    }
                }
                held.reset();
                // The end is exclusive: a frame exactly on it belongs to whatever follows.
                if (frame->time >= sourceEnd - epsilon)
                    break;
                if (!file->writeVideoFrame(frame->picture.get(), frame->time + shift, error)) {
                    file->abandon();
                    return false;
                }
                m_progress = static_cast<float>(0.5 * (frame->time + shift) / length);
            }
            // The source ended before any frame at or after the start, so its last picture stands
            // for this part.
            if (held && !file->writeVideoFrame(held->picture.get(), part.start().seconds() - start, error)) {
                file->abandon();
                return false;
            }
            // The decoder's next returns nothing both at the end and on failure, and only the code
            // tells them apart. This relies on `error` still being untouched when the loop starts.
            if (error.code != MediaError::Code::Unknown) {
                file->abandon();
                return false;
            }
        }
    }

    if (!audioTracks.empty()) {
        // The tracks mixed from any frame of the range on: the file reads
        // them itself, long ones in stretches side by side, the stretches
        // of one file from one shared input (one index in memory).
        const int64_t first = std::llround(start * sampleRate);
        auto inputs = std::make_shared<SharedAudioInputs>();
        // Each call opens its own sources, because stretches read side by side need separate
        // positions; only the inputs are shared. `frame` counts from the start of the export
        // range, so `first` is added to get the place on the timeline: a range from 1.5 s at 44100
        // Hz adds 66150.
        auto openAt = [&audioTracks, sampleRate, channels, first, inputs](int64_t frame) {
            auto sources = std::make_shared<std::vector<TrackAudioSource>>();
            for (auto& track : audioTracks) {
                sources->emplace_back(track, sampleRate, channels, inputs);
                sources->back().seekToFrame(first + frame);
            }
            return OutputFile::AudioReader([sources](float* out, int frames, MediaError& failure) {
                // The first track writes the samples, each other one adds its own.
                for (size_t i = 0; i < sources->size(); ++i)
                    if (!(i == 0 ? (*sources)[i].readInto(out, frames, failure) : (*sources)[i].mixInto(out, frames, failure)))
                        return false;
                // Only a sum of tracks is clamped: two samples of 0.8 add up to 1.6 and become
                // 1.0. A single track goes out as it was read.
                if (sources->size() > 1)
                    for (float* sample = out; sample < out + static_cast<size_t>(frames) * sources->front().channels(); ++sample)
                        *sample = std::clamp(*sample, -1.0f, 1.0f);
                return true;
            });
        };
        const int64_t total = std::llround(length * sampleRate);
        auto progress = [&](int64_t written) {
            // After video the audio fills the second half, so half of the audio written gives
            // 0.75; without video it spans the whole range. Returning false on a cancel is what
            // stops readAudio.
            m_progress = static_cast<float>((video ? 0.5 : 0.0) + (video ? 0.5 : 1.0) * written / total);
            return !cancelled();
        };
        if (!file->readAudio(openAt, total, progress, error, m_unhurried ? &m_hurried : nullptr)) {
            file->abandon();
            return false;
        }
    }
    // The last point at which a cancel takes effect; once finish is running, the export ends as
    // completed or failed.
    if (cancelled())
        return false;
    if (!file->finish(video ? length : -1, error)) {
        file->abandon();
        return false;
    }
    return true;
}

} // namespace kit

namespace kit::media_detail {

// Gives the libavformat muxer name for a file type; M4A goes to the muxer called "ipod", and M4V
// shares the plain MP4 one. The last return is reached only for a value outside the enum.
const char* containerFor(FileType type)
{
    switch (type) {
    case FileType::AppleM4A:
        return "ipod";
    case FileType::QuickTimeMovie:
        return "mov";
    case FileType::AppleM4V:
    case FileType::Mpeg4:
        return "mp4";
    }
    return "mp4";
}

} // namespace kit::media_detail
