#include "kit/media/detail/OutputFile.h"

#include "kit/media/detail/AudioChunkEncoder.h"
#include "kit/media/detail/UsableCores.h"

#include "kit/base/Processors.h"
#include "kit/base/Queue.h"
#include "kit/base/TemporaryFiles.h"

#include <cmath>
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <thread>


namespace kit::media_detail {

namespace {

// Samples waiting for the audio thread, in frames, before a writer waits:
// the audio thread takes them as they come, so this only bounds how far a
// fast source runs ahead.
constexpr int64_t kQueuedAudioLimit = 1 << 18;
// AAC is encoded in stretches side by side: a track of known length (up to
// this many frames, three minutes at 44.1 kHz) split evenly over the cores,
// a longer one or one of unknown length in stretches of this many frames
// over the cores; none shorter than kShortestChunk (the priming of each
// stretch costs about half of that).
constexpr int64_t kChunkBatch = 1 << 23;
constexpr int64_t kShortestChunk = 512 * 1024;
// The samples of all stretches being encoded at once and of the next one
// gathering, with their priming and run-out, in bytes: a long track then
// takes about as much memory as a one-pass encode, however long it is and
// however many cores there are.
constexpr int64_t kChunkSampleBudget = 36LL << 20;
// Room for one block from the writer past the window's limit.
constexpr int64_t kWindowSlack = 1 << 16;
// A track read by the file itself is split into stretches of at most this
// many frames (about 95 s), as many at a time as there are cores: the
// priming then costs a few percent, and the packets of stretches finished
// ahead of their turn stay a few MiB.
constexpr int64_t kLongestReadStretch = 1 << 22;

int64_t roundedUpToFrames(int64_t frames) { return (frames + 1023) / 1024 * 1024; }

// How many stretches `frames` is split into: one a core, none shorter than kShortestChunk.
int pieces(int64_t frames, int cores) { return static_cast<int>(std::clamp<int64_t>(frames / kShortestChunk, 1, cores)); }

// How many stretches what is left of a hurried track is split into. The
// cores are free then, so only the wait counts: each further stretch adds
// its priming to every one's share and takes a part of the rest off it,
// and is worth it while that shortens the wait by about 1.5 s of sound.
constexpr int64_t kHurriedGain = 1 << 16;
int hurriedPieces(int64_t frames, int cores)
{
    int count = 1;
    while (count < cores && (frames - kChunkLeadFrames) / (count * (count + 1)) >= kHurriedGain)
        ++count;
    return count;
}

// Frames a turn of the stretches after a hurried cut on the processors
// lasts, counted by the quickest (about 60 ms): often enough that each
// stretch meets every processor's pace many times over, seldom enough that
// moving costs nothing to speak of.
constexpr int64_t kTurnFrames = 64 * 1024;

// A stretch of AAC being encoded on a thread of its own.
struct RunningChunk {
    std::vector<float> samples;
    AudioChunk chunk;
    PacketRun packets;
    MediaError error;
    bool encoded = false; // these two under the lane's mutex
    bool done = false;
    std::thread thread;
};

} // namespace

struct OutputFile::AudioLane {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::vector<float>> blocks;
    int64_t queuedFrames = 0;
    bool closing = false;  // encode what is queued, flush and stop
    bool dropping = false; // stop now
    std::optional<MediaError> error;
    std::thread thread;
    int64_t expectedFrames = 0; // the track's length when known up front
    bool chunked = false;       // encoding in stretches side by side, decided at the start
    bool given = false;         // a block was queued (under the mutex)
    // Audio thread only, when encoding in stretches: the samples from
    // `windowStart` on (the priming of the next stretch and what follows).
    std::vector<float> window;
    int64_t windowStart = 0;
};


std::unique_ptr<OutputFile> OutputFile::create(const std::string& path, const std::string& container,
    bool fastStart, MediaError& error)
{
    setUpLibraries();
    std::unique_ptr<OutputFile> file(new OutputFile);
    file->m_path = path;
    file->m_writingPath = scratchPathFor(path).string();
    AVFormatContext* context = nullptr;
    int result = avformat_alloc_output_context2(&context, nullptr, container.c_str(), file->m_writingPath.c_str());
    if (result < 0 || !context) {
        error = makeError(MediaError::Code::InvalidArgument, "unknown output type " + container, result);
        return nullptr;
    }
    file->m_format.reset(context);
    if (fastStart)
        av_opt_set(context->priv_data, "movflags", "+faststart", 0);
    return file;
}

OutputFile::~OutputFile()
{
    if (!m_finished)
        abandon(); // also a file whose header could not be written
    stopAudioLane(true);
}

bool OutputFile::addVideo(const VideoSettings& settings, MediaError& error)
{
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) {
        error = makeError(MediaError::Code::NotSupported, "no H.264 encoder");
        return false;
    }
    if (settings.width <= 0 || settings.height <= 0 || settings.width % 2 || settings.height % 2) {
        error = makeError(MediaError::Code::InvalidArgument, "video size must be positive and even");
        return false;
    }
    m_videoSettings = settings;
    m_videoCodec.reset(avcodec_alloc_context3(codec));
    AVCodecContext* c = m_videoCodec.get();
    c->width = settings.width;
    c->height = settings.height;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->time_base = AVRational{1, settings.timescale > 0 ? settings.timescale : 600};
    m_videoTimeBase = c->time_base;
    c->framerate = AVRational{30, 1};
    // No reordering: each packet's duration is known when the next arrives,
    // so a lone slide can last exactly until the session ends.
    c->max_b_frames = 0;
    c->gop_size = 250;
    if (settings.bitRate > 0) {
        c->bit_rate = settings.bitRate;
        c->rc_max_rate = settings.bitRate * 2;
        c->rc_buffer_size = static_cast<int>(std::min<int64_t>(settings.bitRate * 4, INT32_MAX));
    } else {
        av_opt_set_int(c->priv_data, "crf", settings.crf, 0);
    }
    // Every core the process may use, as the ffmpeg command line asks: x264
    // then runs frame threads (sliced ones under zerolatency) over them.
    c->thread_count = 0;
    av_opt_set(c->priv_data, "preset", settings.realTime ? "veryfast" : "medium", 0);
    if (settings.realTime)
        av_opt_set(c->priv_data, "tune", "zerolatency", 0);
    if (m_format->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int result = 0;
    if (settings.background) {
        // x264 makes its threads as it opens, each with its maker's
        // niceness: opened on a thread that runs in the background, it
        // encodes below the process's other threads.
        std::thread opener([&] {
            runInBackground();
            result = avcodec_open2(c, codec, nullptr);
        });
        opener.join();
    } else {
        result = avcodec_open2(c, codec, nullptr);
    }
    if (result < 0) {
        error = makeError(MediaError::Code::Encode, "cannot start the H.264 encoder", result);
        return false;
    }
    m_videoStream = avformat_new_stream(m_format.get(), nullptr);
    avcodec_parameters_from_context(m_videoStream->codecpar, c);
    m_videoStream->time_base = c->time_base;
    if (settings.rotation % 360 != 0) {
        auto* matrix = reinterpret_cast<int32_t*>(av_stream_new_side_data(m_videoStream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
        if (matrix)
            av_display_rotation_set(matrix, settings.rotation); // read back as clockwise by streamRotation()
    }
    m_videoFrame = makeFrame();
    m_videoFrame->format = c->pix_fmt;
    m_videoFrame->width = c->width;
    m_videoFrame->height = c->height;
    av_frame_get_buffer(m_videoFrame.get(), 0);
    return true;
}

bool OutputFile::addVideoCopy(const AVCodecParameters* source, AVRational timeBase, int rotation, MediaError& error)
{
    m_videoStream = avformat_new_stream(m_format.get(), nullptr);
    if (!m_videoStream || avcodec_parameters_copy(m_videoStream->codecpar, source) < 0) {
        error = makeError(MediaError::Code::Encode, "cannot copy the video track");
        return false;
    }
    m_videoStream->codecpar->codec_tag = 0; // the container picks its own
    m_videoStream->time_base = timeBase;
    m_videoTimeBase = timeBase;
    if (rotation % 360 != 0) {
        auto* matrix = reinterpret_cast<int32_t*>(av_stream_new_side_data(m_videoStream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
        if (matrix)
            av_display_rotation_set(matrix, rotation);
    }
    m_copiedVideo = true;
    return true;
}

bool OutputFile::addAudio(const AudioSettings& settings, MediaError& error)
{
    AVCodecID id = settings.codec == AudioCodec::ALAC ? AV_CODEC_ID_ALAC
        : settings.codec == AudioCodec::PCM16        ? AV_CODEC_ID_PCM_S16LE
        : settings.codec == AudioCodec::MP3          ? AV_CODEC_ID_MP3
                                                     : AV_CODEC_ID_AAC;
    const AVCodec* codec = avcodec_find_encoder(id);
    if (!codec || !codec->sample_fmts) {
        error = makeError(MediaError::Code::NotSupported, "no encoder for the audio format");
        return false;
    }
    if (settings.sampleRate <= 0 || settings.channels <= 0 || settings.channels > 8) {
        error = makeError(MediaError::Code::InvalidArgument, "invalid audio format");
        return false;
    }
    m_audioCodec.reset(avcodec_alloc_context3(codec));
    AVCodecContext* c = m_audioCodec.get();
    c->sample_fmt = codec->sample_fmts[0];
    c->sample_rate = settings.sampleRate;
    av_channel_layout_default(&c->ch_layout, settings.channels);
    if (id == AV_CODEC_ID_AAC || id == AV_CODEC_ID_MP3)
        c->bit_rate = settings.bitRate;
    c->time_base = AVRational{1, settings.sampleRate};
    if (m_format->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int result = avcodec_open2(c, codec, nullptr);
    if (result < 0) {
        error = makeError(MediaError::Code::Encode, "cannot start the audio encoder", result);
        return false;
    }
    SwrContext* converter = nullptr;
    result = swr_alloc_set_opts2(&converter, &c->ch_layout, c->sample_fmt, c->sample_rate, &c->ch_layout,
        AV_SAMPLE_FMT_FLT, c->sample_rate, 0, nullptr);
    m_audioConverter.reset(converter);
    if (result < 0 || swr_init(converter) < 0) {
        error = makeError(MediaError::Code::Encode, "cannot convert audio for the encoder", result);
        return false;
    }
    // The movie's own clock (the edit list that hides the encoder's priming
    // and the end of its last frame) ticks in samples, not the default
    // milliseconds, so the file's length is exact to the sample. Containers
    // without that clock ignore it.
    av_opt_set_int(m_format->priv_data, "movie_timescale", settings.sampleRate, 0);
    m_audioStream = avformat_new_stream(m_format.get(), nullptr);
    avcodec_parameters_from_context(m_audioStream->codecpar, c);
    m_audioStream->time_base = c->time_base;
    m_audioFrame = makeFrame();
    return true;
}

bool OutputFile::encodeAudioSamples(const float* samples, int frames, MediaError& error)
{
    AVFrame* frame = m_audioFrame.get();
    av_frame_unref(frame);
    frame->format = m_audioCodec->sample_fmt;
    frame->sample_rate = m_audioCodec->sample_rate;
    av_channel_layout_copy(&frame->ch_layout, &m_audioCodec->ch_layout);
    frame->nb_samples = frames;
    if (av_frame_get_buffer(frame, 0) < 0) {
        error = makeError(MediaError::Code::Encode, "no memory for an audio frame");
        return false;
    }
    const uint8_t* source[1] = {reinterpret_cast<const uint8_t*>(samples)};
    if (swr_convert(m_audioConverter.get(), frame->extended_data, frames, source, frames) < 0) {
        error = makeError(MediaError::Code::Encode, "cannot convert audio for the encoder");
        return false;
    }
    frame->pts = m_audioPts;
    m_audioPts += frames;
    return encodeAudioFrame(frame, error);
}

void OutputFile::expectAudioFrames(int64_t frames)
{
    m_expectedAudioFrames = std::max<int64_t>(0, frames);
}

bool OutputFile::begin(MediaError& error)
{
    AVFormatContext* format = m_format.get();
    if (!(format->oformat->flags & AVFMT_NOFILE)) {
        int result = avio_open(&format->pb, m_writingPath.c_str(), AVIO_FLAG_WRITE);
        if (result < 0) {
            error = makeError(MediaError::Code::Write, "cannot write " + m_path, result);
            return false;
        }
    }
    int result = avformat_write_header(format, nullptr);
    if (result < 0) {
        error = makeError(MediaError::Code::Write, "cannot start " + m_path, result);
        return false;
    }
    m_begun = true;
    if (m_audioCodec && !m_fragmented) {
        m_audioLane = std::make_unique<AudioLane>();
        m_audioLane->expectedFrames = m_expectedAudioFrames;
        // Stretches pay only where they run side by side: each but the first
        // encodes its priming once more and the window holds their samples.
        // One core, or a track too short to split, is encoded in one pass as
        // the samples come, holding none of them.
        const int64_t expected = m_expectedAudioFrames;
        m_audioLane->chunked = m_audioCodec->codec_id == AV_CODEC_ID_AAC && usableCores() > 1
            && (expected <= 0 || pieces(expected, usableCores()) > 1);
        m_audioLane->thread = std::thread([this] { runAudioLane(); });
    }
    return true;
}

void OutputFile::runAudioLane()
{
    if (m_audioLane->chunked)
        return runChunkedAudioLane();
    AudioLane& lane = *m_audioLane;
    while (true) {
        std::vector<float> samples;
        {
            std::unique_lock lock(lane.mutex);
            lane.changed.wait(lock, [&] { return lane.dropping || lane.closing || !lane.blocks.empty(); });
            if (lane.dropping)
                return;
            if (!lane.blocks.empty()) {
                samples = std::move(lane.blocks.front());
                lane.blocks.pop_front();
                lane.queuedFrames -= static_cast<int64_t>(samples.size()) / m_audioCodec->ch_layout.nb_channels;
                lane.changed.notify_all();
            }
        }
        const bool last = samples.empty(); // closing, and everything queued is encoded
        MediaError error;
        if (last ? finishAudio(error) : encodeQueuedAudio(samples, error)) {
            if (last)
                return;
            continue;
        }
        failAudioLane(error);
        return;
    }
}

void OutputFile::failAudioLane(const MediaError& error)
{
    AudioLane& lane = *m_audioLane;
    std::lock_guard lock(lane.mutex);
    lane.error = error;
    lane.blocks.clear();
    lane.queuedFrames = 0;
    lane.changed.notify_all();
}

void OutputFile::runChunkedAudioLane()
{
    AudioLane& lane = *m_audioLane;
    const int64_t channels = m_audioCodec->ch_layout.nb_channels;
    const int cores = usableCores();
    // Stretches start as soon as their samples (and run-out) are here, so
    // they overlap whatever produces the samples. With the length known,
    // it is split evenly over the cores; the last stretch is then shorter
    // and waits for the end, wherever the samples really end.
    const int64_t expected = lane.expectedFrames;
    const int64_t budgeted = std::max(kShortestChunk,
        (kChunkSampleBudget / (static_cast<int64_t>(sizeof(float)) * channels * (cores + 1)) - kChunkLeadFrames
            - kChunkTailFrames - kWindowSlack) / 1024 * 1024);
    const int64_t stretch = std::min(budgeted, expected > 0 && expected <= kChunkBatch
            ? roundedUpToFrames((expected + pieces(expected, cores) - 1) / pieces(expected, cores))
            : roundedUpToFrames(kChunkBatch / cores));
    // Samples held beyond those handed out: the next stretch, ready for the
    // first core that comes free. The window never grows past it.
    const int64_t holdLimit = stretch + kChunkTailFrames;
    // As many stretches at once as the cores take and the budget holds, besides the window.
    const int64_t heldBytes = (stretch + kChunkLeadFrames + kChunkTailFrames + kWindowSlack) * channels
        * static_cast<int64_t>(sizeof(float));
    const int parallel = static_cast<int>(std::clamp<int64_t>(kChunkSampleBudget / heldBytes - 1, 1, cores));
    const auto windowCapacity = static_cast<size_t>((holdLimit + kChunkLeadFrames + kWindowSlack) * channels);
    lane.window.reserve(windowCapacity);
    std::deque<std::unique_ptr<RunningChunk>> running;
    int64_t nextStart = 0;

    auto total = [&] { return lane.windowStart + static_cast<int64_t>(lane.window.size()) / channels; };
    auto launch = [&](int64_t start, int64_t stop, bool last) {
        auto chunk = std::make_unique<RunningChunk>();
        int64_t from = std::max(lane.windowStart, start - kChunkLeadFrames);
        int64_t until = std::min(total(), stop + kChunkTailFrames);
        // The stretch takes the window's samples as they are; a new window
        // starts with a copy of what the next stretch needs (its priming and
        // what came after), so no stretch is held twice.
        const int64_t keepFrom = std::max(lane.windowStart, stop - kChunkLeadFrames);
        std::vector<float> next;
        next.reserve(std::max(windowCapacity, lane.window.size() - static_cast<size_t>((keepFrom - lane.windowStart) * channels)));
        next.assign(lane.window.begin() + static_cast<std::ptrdiff_t>((keepFrom - lane.windowStart) * channels),
            lane.window.end());
        chunk->samples = std::move(lane.window);
        chunk->chunk.samples = chunk->samples.data() + (from - lane.windowStart) * channels;
        lane.window = std::move(next);
        lane.windowStart = keepFrom;
        chunk->chunk.firstFrame = from;
        chunk->chunk.frames = until - from;
        chunk->chunk.keepFrom = start == 0 ? INT64_MIN : start; // the first keeps the encoder's priming packet
        chunk->chunk.keepUntil = last ? INT64_MAX : stop;        // the last keeps the flush
        RunningChunk* raw = chunk.get();
        chunk->thread = std::thread([this, raw, &lane] {
            bool encoded = encodeAudioChunk(*m_audioCodec, raw->chunk, raw->packets, raw->error);
            std::lock_guard lock(lane.mutex);
            raw->encoded = encoded;
            raw->done = true;
            lane.changed.notify_all();
        });
        running.push_back(std::move(chunk));
        nextStart = stop;
    };
    auto joinAll = [&] {
        for (auto& chunk : running)
            chunk->thread.join();
        running.clear();
    };
    // Writes the stretches at the front that are done, in order; false after a failure.
    auto writeDone = [&](bool wait) {
        while (!running.empty()) {
            RunningChunk& front = *running.front();
            if (!wait) {
                std::lock_guard lock(lane.mutex);
                if (!front.done)
                    return true;
            }
            front.thread.join();
            MediaError error = front.error;
            bool written = front.encoded;
            written = written && front.packets.forEach([&](AVPacket* packet) {
                return writePacket(packet, m_audioStream, m_audioCodec->time_base, error);
            });
            running.pop_front();
            if (!written) {
                joinAll();
                failAudioLane(error);
                return false;
            }
        }
        return true;
    };

    while (true) {
        bool closing = false;
        {
            std::unique_lock lock(lane.mutex);
            auto room = [&] { return total() - nextStart < holdLimit; };
            lane.changed.wait(lock, [&] {
                return lane.dropping || (!running.empty() && running.front()->done) || (!lane.blocks.empty() && room())
                    || (lane.closing && lane.blocks.empty());
            });
            if (lane.dropping) {
                lock.unlock();
                joinAll();
                return;
            }
            // Samples move into the window as they come (up to the limit), so the writer seldom waits.
            while (!lane.blocks.empty() && room()) {
                auto& block = lane.blocks.front();
                lane.window.insert(lane.window.end(), block.begin(), block.end());
                lane.queuedFrames -= static_cast<int64_t>(block.size()) / channels;
                lane.blocks.pop_front();
            }
            closing = lane.closing && lane.blocks.empty();
            lane.changed.notify_all();
        }
        if (!writeDone(false))
            return;
        while (static_cast<int>(running.size()) < parallel && nextStart + stretch + kChunkTailFrames <= total())
            launch(nextStart, nextStart + stretch, false);
        if (!closing)
            continue;
        // The rest, split over the cores (none shorter than kShortestChunk); the last keeps the flush.
        const int64_t end = total();
        if (end > nextStart) {
            const int64_t rest = end - nextStart;
            const int count = pieces(rest, parallel);
            const int64_t piece = roundedUpToFrames((rest + count - 1) / count);
            while (nextStart < end) {
                int64_t stop = std::min(nextStart + piece, end);
                launch(nextStart, stop, stop == end);
            }
        }
        writeDone(true);
        return;
    }
}

bool OutputFile::readAudio(const AudioReaderAt& open, int64_t frames, const std::function<bool(int64_t)>& progress,
    MediaError& error, const std::atomic<bool>* hurried)
{
    if (!m_audioCodec || !m_begun) {
        error = makeError(MediaError::Code::InvalidArgument, "the file has no audio input");
        return false;
    }
    const int cores = usableCores();
    if (!m_fragmented && m_audioCodec->codec_id == AV_CODEC_ID_AAC && cores > 1 && pieces(frames, cores) > 1)
        return hurried ? readAudioUntilHurried(open, frames, cores, *hurried, progress, error)
                       : readAudioInStretches(open, frames, cores, progress, error);
    // On one core the audio thread would only take turns with this one,
    // each turn a switch and the other's data out of the caches: the samples
    // are encoded here as they are read, and the audio thread only flushes
    // the encoder at the end. Not once the thread has samples of its own.
    bool here = false;
    if (cores == 1 && !m_fragmented && m_audioLane) {
        std::lock_guard lock(m_audioLane->mutex);
        here = !m_audioLane->chunked && !m_audioLane->given;
    }
    const int channels = m_audioCodec->ch_layout.nb_channels;
    const int block = 4096;
    std::vector<float> samples(static_cast<size_t>(block) * channels);
    AudioReader read = open(0);
    for (int64_t done = 0; done < frames;) {
        const int count = static_cast<int>(std::min<int64_t>(block, frames - done));
        if (!read(samples.data(), count, error))
            return false;
        if (here ? !encodeAudioBlock(samples.data(), static_cast<size_t>(count) * channels, error)
                 : !writeAudio(samples.data(), count, error))
            return false;
        done += count;
        if (!progress(done))
            return false;
    }
    return true;
}

bool OutputFile::readAudioInStretches(const AudioReaderAt& open, int64_t frames, int cores,
    const std::function<bool(int64_t)>& progress, MediaError& error)
{
    // As many stretches as fill every core alike in each round, about
    // kLongestReadStretch at most and kShortestChunk at least, cut so that
    // each costs the same to encode (StretchPlan).
    const int64_t rounds = (frames + cores * kLongestReadStretch - 1) / (cores * kLongestReadStretch);
    const StretchPlan plan(frames, std::clamp<int64_t>(rounds * cores, 1, std::max<int64_t>(1, frames / kShortestChunk)));
    const int channels = m_audioCodec->ch_layout.nb_channels;
    struct Stretch {
        PacketRun packets;
        MediaError error;
        bool encoded = false;
        bool done = false;
    };
    std::vector<Stretch> stretches(static_cast<size_t>(plan.count()));
    const auto total = static_cast<int64_t>(stretches.size());
    std::mutex mutex;
    std::condition_variable changed;
    int64_t next = 0, written = 0;
    bool stopping = false;
    auto work = [&] {
        while (true) {
            int64_t index;
            {
                // No further ahead of the writing than the cores can use (one
                // stretch a core, counting the one to be written next), so
                // finished packets stay few.
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return stopping || next >= total || next < written + cores; });
                if (stopping || next >= total)
                    return;
                index = next++;
            }
            const int64_t start = plan.start(index), stop = plan.stop(index);
            AudioChunk chunk;
            chunk.firstFrame = std::max<int64_t>(0, start - kChunkLeadFrames);
            chunk.frames = std::min(frames, stop + kChunkTailFrames) - chunk.firstFrame;
            chunk.keepFrom = index == 0 ? INT64_MIN : start; // the first keeps the encoder's priming packet
            chunk.keepUntil = index == total - 1 ? INT64_MAX : stop; // the last keeps the flush
            AudioReader read = open(chunk.firstFrame);
            std::vector<float> samples;
            Stretch& stretch = stretches[static_cast<size_t>(index)];
            const bool encoded = encodeAudioStretch(*m_audioCodec, chunk,
                [&](int count, MediaError& failure) -> const float* {
                    samples.resize(static_cast<size_t>(count) * channels);
                    return read(samples.data(), count, failure) ? samples.data() : nullptr;
                },
                stretch.packets, stretch.error);
            std::lock_guard lock(mutex);
            stretch.encoded = encoded;
            stretch.done = true;
            changed.notify_all();
        }
    };
    std::vector<std::thread> workers;
    for (int i = 0; i < std::min<int64_t>(cores, total); ++i)
        workers.emplace_back(work);
    auto stop = [&] {
        {
            std::lock_guard lock(mutex);
            stopping = true;
            changed.notify_all();
        }
        for (auto& worker : workers)
            worker.join();
    };
    // The stretches' packets go into the file in order, each as soon as it and those before it are done.
    for (int64_t index = 0; index < total; ++index) {
        Stretch& stretch = stretches[static_cast<size_t>(index)];
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return stretch.done; });
        }
        bool good = stretch.encoded;
        if (!good)
            error = stretch.error;
        good = good && stretch.packets.forEach([&](AVPacket* packet) {
            return writePacket(packet, m_audioStream, m_audioCodec->time_base, error);
        });
        stretch.packets.clear();
        if (good && !progress(plan.stop(index)))
            good = false;
        if (!good) {
            stop();
            return false;
        }
        std::lock_guard lock(mutex);
        written = index + 1;
        changed.notify_all();
    }
    stop();
    return true;
}

bool OutputFile::readAudioUntilHurried(const AudioReaderAt& open, int64_t frames, int cores,
    const std::atomic<bool>& hurried, const std::function<bool(int64_t)>& progress, MediaError& error)
{
    const int channels = m_audioCodec->ch_layout.nb_channels;
    struct Stretch {
        AudioChunk chunk;
        PacketRun packets;
        MediaError error;
        bool encoded = false;
        std::thread thread;
    };
    std::vector<std::unique_ptr<Stretch>> later; // the stretches cut off once hurried
    std::atomic<bool> stopping {false};
    // The stretches after the cut, one a processor, take turns on the
    // processors (see HeldToProcessor): on processors unevenly quick they
    // would otherwise end apart. A turn ends when the first of them has
    // encoded kTurnFrames in it, so over two turns each encodes alike on
    // the quicker processor and on the slower one.
    struct Turns {
        std::vector<int> processors; // none: the stretches stay where the system puts them
        std::atomic<int64_t> turn {0};
    } turns;
    struct Place {
        HeldToProcessor held;
        int64_t turn = -1;
        int64_t framesInTurn = 0;
    };
    // Before a stretch's next `count` frames.
    auto takeTurn = [&turns](Place& place, size_t index, int count) {
        if (turns.processors.empty())
            return;
        int64_t turn = turns.turn.load(std::memory_order_relaxed);
        if (turn == place.turn && (place.framesInTurn += count) > kTurnFrames
            && turns.turn.compare_exchange_strong(turn, turn + 1, std::memory_order_relaxed))
            ++turn;
        if (turn == place.turn)
            return;
        place.turn = turn;
        place.framesInTurn = count;
        place.held.holdTo(turns.processors[static_cast<size_t>(turn + static_cast<int64_t>(index)) % turns.processors.size()]);
    };
    auto encodeLater = [&](Stretch& stretch, size_t index) {
        AudioReader read = open(stretch.chunk.firstFrame);
        std::vector<float> samples;
        Place place;
        stretch.encoded = encodeAudioStretch(*m_audioCodec, stretch.chunk,
            [&](int count, MediaError& failure) -> const float* {
                if (stopping.load(std::memory_order_relaxed)) {
                    failure = makeError(MediaError::Code::Cancelled, "the export was stopped");
                    return nullptr;
                }
                takeTurn(place, index, count);
                samples.resize(static_cast<size_t>(count) * channels);
                return read(samples.data(), count, failure) ? samples.data() : nullptr;
            },
            stretch.packets, stretch.error);
    };
    auto joinLater = [&] {
        for (auto& stretch : later)
            stretch->thread.join();
    };

    // The first stretch, the whole track until it is cut.
    AudioChunk first;
    first.frames = frames;
    first.keepFrom = INT64_MIN; // the encoder's priming packet
    first.keepUntil = INT64_MAX; // and, while it is the only one, the flush
    PacketRun packets;
    bool written = true; // false once writing its packets failed (error filled in)
    auto writeFirst = [&] {
        written = written && packets.forEach([&](AVPacket* packet) {
            return writePacket(packet, m_audioStream, m_audioCodec->time_base, error);
        });
        packets.clear();
        return written;
    };
    AudioReader read = open(0);
    std::vector<float> samples;
    int64_t given = 0;
    bool cut = false;
    Place place; // gives this thread its processors back on the way out
    bool stopped = false; // by `progress`, whose error stands
    MediaError firstError;
    const bool encoded = encodeAudioStretch(*m_audioCodec, first,
        [&](int count, MediaError& failure) -> const float* {
            // `given` lies on an encoder frame: the encoder has been handed
            // nothing past it, so the cut's packets all lie ahead.
            if (!cut && hurried.load(std::memory_order_relaxed)) {
                cut = true;
                const int64_t rest = frames - given;
                if (const int parts = hurriedPieces(rest, cores); parts > 1) {
                    const StretchPlan plan(rest, parts);
                    if (std::vector<int> processors = allowedProcessors();
                        static_cast<int64_t>(processors.size()) == plan.count()) {
                        // The first begins where it stands.
                        const auto here = std::find(processors.begin(), processors.end(), currentProcessor());
                        if (here != processors.end())
                            std::rotate(processors.begin(), here, processors.end());
                        turns.processors = std::move(processors);
                    }
                    first.keepUntil = given + plan.stop(0);
                    first.frames = std::min(frames, first.keepUntil + kChunkTailFrames);
                    for (int64_t index = 1; index < plan.count(); ++index) {
                        auto stretch = std::make_unique<Stretch>();
                        const int64_t start = given + plan.start(index), stop = given + plan.stop(index);
                        stretch->chunk.firstFrame = std::max<int64_t>(0, start - kChunkLeadFrames);
                        stretch->chunk.frames = std::min(frames, stop + kChunkTailFrames) - stretch->chunk.firstFrame;
                        stretch->chunk.keepFrom = start;
                        stretch->chunk.keepUntil = index == plan.count() - 1 ? INT64_MAX : stop; // the last keeps the flush
                        Stretch* raw = stretch.get();
                        stretch->thread = std::thread([&encodeLater, raw, index] { encodeLater(*raw, static_cast<size_t>(index)); });
                        later.push_back(std::move(stretch));
                    }
                }
            }
            takeTurn(place, 0, count);
            // The packets so far go into the file now and then, so none pile up.
            if (given % (64 * 1024) == 0 && given > 0 && (!writeFirst() || !progress(given))) {
                stopped = true;
                failure = error;
                return nullptr;
            }
            samples.resize(static_cast<size_t>(count) * channels);
            if (!read(samples.data(), count, failure))
                return nullptr;
            given += count;
            return samples.data();
        },
        packets, firstError);
    if (!encoded || !writeFirst()) {
        stopping = true;
        joinLater();
        if (!encoded && !stopped)
            error = firstError;
        return false;
    }
    joinLater();
    for (auto& stretch : later) {
        if (!stretch->encoded) {
            error = stretch->error;
            return false;
        }
        if (!stretch->packets.forEach([&](AVPacket* packet) {
                return writePacket(packet, m_audioStream, m_audioCodec->time_base, error);
            }) || !progress(stretch->chunk.keepUntil == INT64_MAX ? frames : stretch->chunk.keepUntil))
            return false;
        stretch->packets.clear();
    }
    return later.empty() ? progress(frames) : true;
}

std::optional<MediaError> OutputFile::stopAudioLane(bool drop)
{
    if (!m_audioLane)
        return std::nullopt;
    AudioLane& lane = *m_audioLane;
    {
        std::lock_guard lock(lane.mutex);
        (drop ? lane.dropping : lane.closing) = true;
        lane.changed.notify_all();
    }
    if (lane.thread.joinable())
        lane.thread.join();
    return lane.error;
}

std::optional<MediaError> OutputFile::audioFailure()
{
    if (!m_audioLane)
        return std::nullopt;
    std::lock_guard lock(m_audioLane->mutex);
    return m_audioLane->error;
}

bool OutputFile::writePacket(AVPacket* packet, AVStream* stream, AVRational timeBase, MediaError& error)
{
    av_packet_rescale_ts(packet, timeBase, stream->time_base);
    packet->stream_index = stream->index;
    std::lock_guard lock(m_muxMutex);
    int result = av_interleaved_write_frame(m_format.get(), packet);
    if (result < 0) {
        error = makeError(MediaError::Code::Write, "cannot write " + m_path, result);
        return false;
    }
    return true;
}

bool OutputFile::flushVideoHeld(int64_t nextPts, MediaError& error)
{
    if (!m_heldVideo)
        return true;
    if (nextPts > m_heldVideo->pts)
        m_heldVideo->duration = nextPts - m_heldVideo->pts;
    PacketPtr packet = std::move(m_heldVideo);
    return writePacket(packet.get(), m_videoStream, m_videoTimeBase, error);
}

bool OutputFile::encodeVideo(AVFrame* frame, MediaError& error)
{
    int result = avcodec_send_frame(m_videoCodec.get(), frame);
    if (result < 0) {
        error = makeError(MediaError::Code::Encode, "cannot encode video", result);
        return false;
    }
    while (true) {
        auto packet = makePacket();
        result = avcodec_receive_packet(m_videoCodec.get(), packet.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return true;
        if (result < 0) {
            error = makeError(MediaError::Code::Encode, "cannot encode video", result);
            return false;
        }
        if (!flushVideoHeld(packet->pts, error))
            return false;
        m_heldVideo = std::move(packet);
    }
}

bool OutputFile::writeVideo(const uint8_t* bgra, int stride, double seconds, MediaError& error)
{
    AVFrame source{};
    source.format = AV_PIX_FMT_BGRA;
    source.width = m_videoSettings.width;
    source.height = m_videoSettings.height;
    source.data[0] = const_cast<uint8_t*>(bgra);
    source.linesize[0] = stride;
    return writeVideoFrame(&source, seconds, error);
}

bool OutputFile::writeVideoFrame(const AVFrame* picture, double seconds, MediaError& error)
{
    if (!m_videoCodec || !m_begun) {
        error = makeError(MediaError::Code::InvalidArgument, "the file has no video input");
        return false;
    }
    if (auto failure = audioFailure()) {
        error = *failure;
        return false;
    }
    int64_t pts = std::llround(seconds * m_videoCodec->time_base.den / m_videoCodec->time_base.num);
    if (pts <= m_lastVideoPts)
        return true; // a frame at (or before) the previous time adds nothing
    if (av_frame_make_writable(m_videoFrame.get()) < 0) {
        error = makeError(MediaError::Code::Encode, "no memory for a video frame");
        return false;
    }
    m_scaler.reset(sws_getCachedContext(m_scaler.release(), picture->width, picture->height,
        static_cast<AVPixelFormat>(picture->format), m_videoFrame->width, m_videoFrame->height,
        AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!m_scaler) {
        error = makeError(MediaError::Code::Encode, "cannot convert a video frame");
        return false;
    }
    sws_scale(m_scaler.get(), picture->data, picture->linesize, 0, picture->height, m_videoFrame->data,
        m_videoFrame->linesize);
    m_videoFrame->pts = pts;
    m_lastVideoPts = pts;
    return encodeVideo(m_videoFrame.get(), error);
}

bool OutputFile::writeVideoPacket(AVPacket* packet, MediaError& error)
{
    if (!m_copiedVideo || !m_begun) {
        error = makeError(MediaError::Code::InvalidArgument, "the file has no copied video track");
        return false;
    }
    if (auto failure = audioFailure()) {
        error = *failure;
        return false;
    }
    if (packet->pts == AV_NOPTS_VALUE)
        packet->pts = packet->dts;
    // Held like an encoded packet, so the last one can be made to last until finish()'s end.
    PacketPtr copy = makePacket();
    av_packet_move_ref(copy.get(), packet);
    if (m_heldVideo && !writePacket(m_heldVideo.get(), m_videoStream, m_videoTimeBase, error))
        return false;
    m_heldVideo = std::move(copy);
    return true;
}

bool OutputFile::encodeAudioFrame(AVFrame* frame, MediaError& error)
{
    int result = avcodec_send_frame(m_audioCodec.get(), frame);
    if (result < 0) {
        error = makeError(MediaError::Code::Encode, "cannot encode audio", result);
        return false;
    }
    while (true) {
        auto packet = makePacket();
        result = avcodec_receive_packet(m_audioCodec.get(), packet.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return true;
        if (result < 0) {
            error = makeError(MediaError::Code::Encode, "cannot encode audio", result);
            return false;
        }
        if (!writePacket(packet.get(), m_audioStream, m_audioCodec->time_base, error))
            return false;
    }
}

bool OutputFile::writeAudio(const float* samples, int frames, MediaError& error)
{
    if (m_fragmented && m_audioCodec && m_begun && !m_finished) {
        // On disk as soon as its fragment is complete, not whenever a thread gets to it.
        const auto count = static_cast<size_t>(std::max(frames, 0)) * m_audioCodec->ch_layout.nb_channels;
        return encodeQueuedAudio(std::vector<float>(samples, samples + count), error);
    }
    if (!m_audioCodec || !m_begun || !m_audioLane) {
        error = makeError(MediaError::Code::InvalidArgument, "the file has no audio input");
        return false;
    }
    if (frames <= 0)
        return true;
    const int channels = m_audioCodec->ch_layout.nb_channels;
    AudioLane& lane = *m_audioLane;
    std::unique_lock lock(lane.mutex);
    // Waits for the audio thread only when it is far behind.
    lane.changed.wait(lock, [&] { return lane.error || lane.dropping || lane.queuedFrames < kQueuedAudioLimit; });
    if (lane.error) {
        error = *lane.error;
        return false;
    }
    lane.blocks.emplace_back(samples, samples + static_cast<size_t>(frames) * channels);
    lane.queuedFrames += frames;
    lane.given = true;
    lane.changed.notify_all();
    return true;
}

bool OutputFile::encodeQueuedAudio(const std::vector<float>& samples, MediaError& error)
{
    return encodeAudioBlock(samples.data(), samples.size(), error);
}

bool OutputFile::encodeAudioBlock(const float* samples, size_t count, MediaError& error)
{
    const int channels = m_audioCodec->ch_layout.nb_channels;
    const int frameSize = m_audioCodec->frame_size > 0 ? m_audioCodec->frame_size : 1024;
    const size_t frameCount = static_cast<size_t>(frameSize) * channels;
    // With nothing left over from before, whole encoder frames are taken
    // straight from the block; only what is left of it waits.
    if (m_audioPending.empty()) {
        size_t offset = 0;
        for (; count - offset >= frameCount; offset += frameCount)
            if (!encodeAudioSamples(samples + offset, frameSize, error))
                return false;
        m_audioPending.assign(samples + offset, samples + count);
        return true;
    }
    m_audioPending.insert(m_audioPending.end(), samples, samples + count);
    size_t offset = 0;
    for (; m_audioPending.size() - offset >= frameCount; offset += frameCount)
        if (!encodeAudioSamples(m_audioPending.data() + offset, frameSize, error))
            return false;
    m_audioPending.erase(m_audioPending.begin(), m_audioPending.begin() + static_cast<std::ptrdiff_t>(offset));
    return true;
}

bool OutputFile::finishAudio(MediaError& error)
{
    int channels = m_audioCodec->ch_layout.nb_channels;
    int rest = static_cast<int>(m_audioPending.size() / channels);
    if (rest > 0) {
        // The encoder takes a short last frame, so no padding reaches the file.
        if (!encodeAudioSamples(m_audioPending.data(), rest, error))
            return false;
        m_audioPending.clear();
    }
    return encodeAudioFrame(nullptr, error);
}

bool OutputFile::finish(double videoEnd, MediaError& error)
{
    if (!m_begun) {
        error = makeError(MediaError::Code::InvalidArgument, "the file was never started");
        return false;
    }
    if (m_audioLane) {
        // The audio thread encodes what is queued and flushes while the video encoder flushes here.
        std::lock_guard lock(m_audioLane->mutex);
        m_audioLane->closing = true;
        m_audioLane->changed.notify_all();
    }
    if (m_copiedVideo && m_heldVideo) {
        // The copied packets keep their durations; the last is only lengthened to reach the end.
        if (videoEnd >= 0) {
            int64_t end = std::llround(videoEnd * m_videoTimeBase.den / m_videoTimeBase.num);
            m_heldVideo->duration = std::max(m_heldVideo->duration, end - m_heldVideo->pts);
        }
        PacketPtr last = std::move(m_heldVideo);
        if (!writePacket(last.get(), m_videoStream, m_videoTimeBase, error)) {
            stopAudioLane(true);
            return false;
        }
    }
    if (m_videoCodec) {
        bool flushed = encodeVideo(nullptr, error);
        if (flushed) {
            int64_t end = -1;
            if (videoEnd >= 0)
                end = std::llround(videoEnd * m_videoCodec->time_base.den / m_videoCodec->time_base.num);
            if (m_heldVideo && end <= m_heldVideo->pts)
                end = m_heldVideo->pts + std::max<int64_t>(1, m_videoCodec->time_base.den / 30);
            flushed = flushVideoHeld(end, error);
        }
        if (!flushed) {
            stopAudioLane(true);
            return false;
        }
    }
    if (auto failure = stopAudioLane(false)) {
        error = *failure;
        return false;
    }
    if (m_fragmented && m_audioCodec && !finishAudio(error)) {
        abandon();
        return false;
    }
    int result = av_write_trailer(m_format.get());
    if (result < 0) {
        abandon();
        error = makeError(MediaError::Code::Write, "cannot finish " + m_path, result);
        return false;
    }
    m_finished = true;
    if (m_format->pb) {
        result = avio_closep(&m_format->pb);
        if (result < 0) {
            // Fragments already on disk are what a recovery needs: a file
            // written in fragments stays.
            if (!m_fragmented)
                removeWriting();
            error = makeError(MediaError::Code::Write, "cannot finish " + m_path, result);
            return false;
        }
    }
    std::error_code moved;
    if (!moveIntoPlace(m_writingPath, m_path, true, moved)) {
        error = makeError(MediaError::Code::Write, "cannot move " + m_path + " into place: " + moved.message());
        return false;
    }
    return true;
}

void OutputFile::abandon()
{
    stopAudioLane(true);
    m_finished = true;
    if (m_format && m_format->pb)
        avio_closep(&m_format->pb);
    if (!m_fragmented)
        removeWriting();
}

void OutputFile::writeInFragments(double seconds)
{
    m_fragmented = true;
    m_writingPath = m_path;
    AVFormatContext* format = m_format.get();
    av_opt_set(format->priv_data, "movflags", "+empty_moov+default_base_moof", 0);
    av_opt_set_int(format->priv_data, "frag_duration", std::llround(seconds * 1e6), 0);
    // Each fragment reaches the file as soon as the muxer has it.
    format->flags |= AVFMT_FLAG_FLUSH_PACKETS;
}

int64_t encoderPriming(const AVCodecParameters& parameters)
{
    if (parameters.codec_id != AV_CODEC_ID_AAC)
        return 0;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    CodecContextPtr context(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!context)
        return 0;
    context->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    context->sample_rate = parameters.sample_rate > 0 ? parameters.sample_rate : 44100;
    av_channel_layout_default(&context->ch_layout, std::max(parameters.ch_layout.nb_channels, 1));
    context->time_base = AVRational{1, context->sample_rate};
    if (avcodec_open2(context.get(), codec, nullptr) < 0)
        return 0;
    return context->initial_padding;
}

void OutputFile::removeWriting()
{
    std::error_code ignored;
    std::filesystem::remove(m_writingPath, ignored);
}

} // namespace kit::media_detail

