#include "kit/playback/detail/ItemStream.h"

#include "kit/base/Processors.h"
#include "kit/base/Queue.h"
#include "kit/base/Shutdown.h"
#include "kit/base/WeakBind.h"
#include "kit/media/MediaAccess.h"
#include "kit/media/detail/FFmpeg.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <pthread.h>

namespace kit::media_detail {

namespace {
// How far ahead of the playing position the reading thread reads.
constexpr double kReadAhead = 30;
// Pictures decoded ahead of the one showing.
constexpr size_t kMaxFrames = 4;
// The largest side a view may ask pictures to be made at.
constexpr int kMaxPictureSide = 8192;
// A buffer that grew by this much is worth telling the player about.
constexpr double kReportStep = 0.25;
// How often idle threads look again (the manual clock moves without notice).
constexpr auto kIdleWait = std::chrono::milliseconds(5);
// Sound packets that may fail to decode before the sound counts as damaged:
// a few, plus one in a hundred of those that decoded.
constexpr int64_t kBrokenAudioTolerated = 3;
}

struct ItemStreamState {
    struct Frame {
        double time = 0;
        std::shared_ptr<AVFrame> source; // the decoded picture, kept to be made again at another size
        PixelBufferPtr picture;          // converted for the view
    };

    std::string url;
    std::function<void()> onChange; // called on the main queue, while `alive`
    std::atomic<bool> aborted{false};

    mutable std::mutex mutex;
    std::condition_variable wake;

    // Set by the reading thread once it has opened the media.
    std::optional<ItemStream::Info> info;
    AVCodecParameters* audioParameters = nullptr; // owned; read by the decoding thread
    AVCodecParameters* videoParameters = nullptr;
    AVRational audioTimeBase{1, 1};
    AVRational videoTimeBase{1, 1};
    double origin = 0; // the file's presentation origin in seconds

    // The player's side. The threads never read the clock themselves: the
    // player tells them where it is as it plays.
    double position = 0;
    std::optional<double> seekTo;
    uint64_t generation = 0; // counts seeks; decoded data of an older one is dropped
    double seekTarget = 0;
    std::shared_ptr<AudioOutput> output;
    bool audioPlaying = false;
    float volume = 1;
    bool wantsVideo = false;
    int pictureWidth = 0; // 0: the pictures' own size
    int pictureHeight = 0;

    // What was read and made.
    std::deque<PacketPtr> audioPackets;
    std::deque<PacketPtr> videoPackets;
    double bufferedEnd = 0;
    double reportedEnd = -1;
    bool endOfInput = false;
    std::optional<MediaError> failure; // reading or decoding failed for good
    std::deque<Frame> frames;
    bool frameShownSinceSeek = false;

    ~ItemStreamState()
    {
        avcodec_parameters_free(&audioParameters);
        avcodec_parameters_free(&videoParameters);
    }

    void report(const std::shared_ptr<ItemStreamState>& self)
    {
        mainQueue().async(weakBind(self, [](ItemStreamState& state) {
            if (!state.aborted && state.onChange)
                state.onChange();
        }));
    }
};

namespace {

int interruptRead(void* opaque)
{
    return static_cast<ItemStreamState*>(opaque)->aborted.load() ? 1 : 0;
}

// Opens the media with the interrupt callback; fills in what the player needs.
InputFormatPtr openMedia(ItemStreamState& state, int& audioIndex, int& videoIndex, ItemStream::Info& info)
{
    MediaError error;
    auto location = MediaAccess::resolve(state.url, &error);
    if (!location) {
        info.error = error;
        return nullptr;
    }
    info.remote = location->remote;
    AVIOInterruptCB interrupt{interruptRead, &state};
    InputFormatPtr format = openInput(state.url, error, &interrupt);
    if (!format) {
        info.error = error;
        return nullptr;
    }
    AVFormatContext* context = format.get();
    audioIndex = av_find_best_stream(context, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    videoIndex = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (videoIndex >= 0 && (context->streams[videoIndex]->disposition & AV_DISPOSITION_ATTACHED_PIC))
        videoIndex = -1; // cover art is not a picture track
    auto decodable = [&](int index) {
        return index >= 0 && avcodec_find_decoder(context->streams[index]->codecpar->codec_id) != nullptr;
    };
    if (!decodable(audioIndex))
        audioIndex = -1;
    if (!decodable(videoIndex))
        videoIndex = -1;
    if (audioIndex < 0 && videoIndex < 0) {
        info.error = makeError(MediaError::Code::CannotOpen, "The media has no playable track: " + state.url);
        return nullptr;
    }
    bool live = isOpenEnded(context);
    if (context->duration != AV_NOPTS_VALUE && context->duration >= 0)
        info.duration = MediaTime(av_rescale(context->duration, 600, AV_TIME_BASE), 600);
    else
        info.duration = live ? MediaTime::indefinite() : MediaTime::zero();
    info.hasAudio = audioIndex >= 0;
    info.hasVideo = videoIndex >= 0;
    if (videoIndex >= 0) {
        info.videoWidth = context->streams[videoIndex]->codecpar->width;
        info.videoHeight = context->streams[videoIndex]->codecpar->height;
    }
    for (unsigned i = 0; i < context->nb_streams; ++i)
        context->streams[i]->discard
            = static_cast<int>(i) == audioIndex || static_cast<int>(i) == videoIndex ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    return format;
}

void runReader(std::shared_ptr<ItemStreamState> state)
{
    int audioIndex = -1, videoIndex = -1;
    ItemStream::Info info;
    InputFormatPtr format = openMedia(*state, audioIndex, videoIndex, info);
    {
        std::lock_guard lock(state->mutex);
        if (format) {
            AVFormatContext* context = format.get();
            if (context->start_time != AV_NOPTS_VALUE && context->start_time > 0)
                state->origin = static_cast<double>(context->start_time) / AV_TIME_BASE;
            if (audioIndex >= 0) {
                state->audioParameters = avcodec_parameters_alloc();
                avcodec_parameters_copy(state->audioParameters, context->streams[audioIndex]->codecpar);
                state->audioTimeBase = context->streams[audioIndex]->time_base;
            }
            if (videoIndex >= 0) {
                state->videoParameters = avcodec_parameters_alloc();
                avcodec_parameters_copy(state->videoParameters, context->streams[videoIndex]->codecpar);
                state->videoTimeBase = context->streams[videoIndex]->time_base;
            }
        }
        state->info = info;
        if (!format)
            state->endOfInput = true;
    }
    state->wake.notify_all();
    if (state->aborted)
        return;
    state->report(state);
    if (!format)
        return;

    AVFormatContext* context = format.get();
    auto packet = makePacket();
    while (!state->aborted) {
        std::optional<double> seekTo;
        {
            std::unique_lock lock(state->mutex);
            auto hasWork = [&] {
                return state->aborted || state->seekTo
                    || (!state->endOfInput && state->bufferedEnd < state->position + kReadAhead);
            };
            if (!hasWork()) {
                state->wake.wait_for(lock, kIdleWait);
                continue;
            }
            if (state->aborted)
                return;
            seekTo = std::exchange(state->seekTo, std::optional<double>());
        }
        if (seekTo) {
            int64_t timestamp = static_cast<int64_t>((*seekTo + state->origin) * AV_TIME_BASE);
            avformat_seek_file(context, -1, INT64_MIN, timestamp, timestamp, 0);
            std::lock_guard lock(state->mutex);
            if (!state->seekTo) {
                state->endOfInput = false;
                state->bufferedEnd = *seekTo;
            }
            continue;
        }
        int result = av_read_frame(context, packet.get());
        if (state->aborted)
            return;
        if (result < 0) {
            // The end, or a read that failed for good (a dropped connection
            // or a time-out, which the input notes as its error while
            // telling the demuxer it has ended): nothing more comes either way.
            const int inputError = context->pb ? context->pb->error : 0;
            const bool failed = (result != AVERROR_EOF && result != AVERROR(EAGAIN))
                || (inputError < 0 && inputError != AVERROR_EOF);
            if (result == AVERROR(EAGAIN))
                continue;
            {
                std::lock_guard lock(state->mutex);
                if (state->seekTo)
                    continue;
                state->endOfInput = true;
                if (failed && !state->failure)
                    state->failure = makeError(MediaError::Code::CannotOpen,
                        "reading " + state->url + " failed", result != AVERROR_EOF ? result : inputError);
            }
            state->wake.notify_all();
            state->report(state);
            continue;
        }
        bool isAudio = packet->stream_index == audioIndex;
        bool isVideo = packet->stream_index == videoIndex;
        if (!isAudio && !isVideo) {
            av_packet_unref(packet.get());
            continue;
        }
        AVStream* stream = context->streams[packet->stream_index];
        int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        bool worthReporting = false;
        {
            std::lock_guard lock(state->mutex);
            if (state->seekTo) {
                av_packet_unref(packet.get());
                continue; // read for a position no longer wanted
            }
            if (pts != AV_NOPTS_VALUE) {
                double end = streamSeconds(context, stream, pts + std::max<int64_t>(0, packet->duration));
                state->bufferedEnd = std::max(state->bufferedEnd, end);
            }
            auto copy = makePacket();
            av_packet_move_ref(copy.get(), packet.get());
            (isAudio ? state->audioPackets : state->videoPackets).push_back(std::move(copy));
            if (state->bufferedEnd >= state->reportedEnd + kReportStep) {
                state->reportedEnd = state->bufferedEnd;
                worthReporting = true;
            }
        }
        state->wake.notify_all();
        if (worthReporting)
            state->report(state);
    }
}

// The decoding thread's own codec state.
struct Decoders {
    CodecContextPtr audio;
    CodecContextPtr video;
    SwrPtr resampler;
    SwsPtr scaler;
    // Buffers for the pictures; as a view shrinks, those made for its larger sizes are taken in.
    PixelBufferPool pictures {0, 0};
    int outputRate = 0;
    int outputChannels = 0;
    FramePtr frame = makeFrame();
    std::vector<float> samples;
    int64_t goodAudioPackets = 0;
    int64_t brokenAudioPackets = 0;
};

CodecContextPtr openCodec(const AVCodecParameters* parameters, AVRational timeBase)
{
    if (!parameters)
        return nullptr;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (!codec)
        return nullptr;
    CodecContextPtr context(avcodec_alloc_context3(codec));
    avcodec_parameters_to_context(context.get(), parameters);
    context->pkt_timebase = timeBase;
    if (avcodec_open2(context.get(), codec, nullptr) < 0)
        return nullptr;
    return context;
}

bool prepareResampler(Decoders& decoders, const AudioOutput& output)
{
    if (decoders.resampler && decoders.outputRate == output.sampleRate() && decoders.outputChannels == output.channels())
        return true;
    AVCodecContext* codec = decoders.audio.get();
    AVChannelLayout outLayout {};
    av_channel_layout_default(&outLayout, output.channels());
    AVChannelLayout inLayout {}; // zeroed: copying into it first frees what it holds
    if (codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&inLayout, codec->ch_layout.nb_channels);
    else
        av_channel_layout_copy(&inLayout, &codec->ch_layout);
    SwrContext* resampler = nullptr;
    int result = swr_alloc_set_opts2(&resampler, &outLayout, AV_SAMPLE_FMT_FLT, output.sampleRate(), &inLayout,
        codec->sample_fmt, codec->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    decoders.resampler.reset(resampler);
    if (result < 0 || swr_init(resampler) < 0) {
        decoders.resampler.reset();
        return false;
    }
    decoders.outputRate = output.sampleRate();
    decoders.outputChannels = output.channels();
    return true;
}

// Decodes one audio packet into the device; samples before `skipBefore` are
// dropped. True when this packet showed the sound to be damaged.
bool decodeAudio(ItemStreamState& state, Decoders& decoders, AVPacket* packet, AudioOutput& output, float volume,
    double skipBefore)
{
    if (!prepareResampler(decoders, output))
        return false;
    const int sent = avcodec_send_packet(decoders.audio.get(), packet);
    if (sent < 0 && sent != AVERROR(EAGAIN)) {
        if (++decoders.brokenAudioPackets <= kBrokenAudioTolerated + decoders.goodAudioPackets / 100)
            return false;
        std::lock_guard lock(state.mutex);
        if (state.failure)
            return false;
        state.failure = makeError(MediaError::Code::Decode, "the sound of " + state.url + " is damaged", sent);
        return true;
    }
    ++decoders.goodAudioPackets;
    AVFrame* frame = decoders.frame.get();
    const int channels = output.channels();
    while (avcodec_receive_frame(decoders.audio.get(), frame) == 0) {
        int capacity = swr_get_out_samples(decoders.resampler.get(), frame->nb_samples);
        decoders.samples.resize(static_cast<size_t>(std::max(0, capacity)) * channels);
        uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(decoders.samples.data())};
        int made = swr_convert(decoders.resampler.get(), planes, capacity,
            const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
        int skip = 0;
        if (frame->best_effort_timestamp != AV_NOPTS_VALUE) {
            double start = frame->best_effort_timestamp * av_q2d(state.audioTimeBase) - state.origin;
            if (start < skipBefore)
                skip = static_cast<int>(std::min<double>(made, std::llround((skipBefore - start) * output.sampleRate())));
        }
        av_frame_unref(frame);
        if (made <= skip)
            continue;
        float* first = decoders.samples.data() + static_cast<size_t>(skip) * channels;
        size_t count = static_cast<size_t>(made - skip) * channels;
        for (size_t i = 0; i < count; ++i)
            first[i] *= volume;
        output.queue(first, made - skip);
    }
    return false;
}

// `frame` converted and scaled to `width` × `height` for the view, in a
// buffer of the pool nobody else holds; null when it cannot be converted.
PixelBufferPtr convertPicture(Decoders& decoders, const AVFrame& frame, int width, int height)
{
    if (width <= 0 || height <= 0) {
        width = frame.width;
        height = frame.height;
    }
    decoders.scaler.reset(sws_getCachedContext(decoders.scaler.release(), frame.width, frame.height,
        static_cast<AVPixelFormat>(frame.format), width, height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr,
        nullptr));
    if (!decoders.scaler)
        return nullptr;
    PixelBufferPtr picture = decoders.pictures.makeBuffer(width, height);
    uint8_t* planes[4] = {picture->data(), nullptr, nullptr, nullptr};
    int strides[4] = {picture->stride(), 0, 0, 0};
    if (sws_scale(decoders.scaler.get(), frame.data, frame.linesize, 0, frame.height, planes, strides) <= 0)
        return nullptr;
    // Decoded video is opaque; make alpha explicit for premultiplied use.
    for (int y = 0; y < height; ++y) {
        uint8_t* row = picture->data() + static_cast<size_t>(y) * picture->stride();
        for (int x = 0; x < width; ++x)
            row[x * 4 + 3] = 255;
    }
    return picture;
}

// Decodes one video packet into pictures for the queue, made at the given size.
std::vector<ItemStreamState::Frame> decodeVideo(ItemStreamState& state, Decoders& decoders, AVPacket* packet,
    int width, int height)
{
    std::vector<ItemStreamState::Frame> made;
    if (avcodec_send_packet(decoders.video.get(), packet) < 0 && packet)
        return made; // a broken packet: skip it
    // Each picture is received into a frame of its own, kept to be made again at another size.
    for (FramePtr frame = makeFrame(); frame && avcodec_receive_frame(decoders.video.get(), frame.get()) == 0;
         frame = makeFrame()) {
        ItemStreamState::Frame picture;
        int64_t pts = frame->best_effort_timestamp;
        picture.time = pts == AV_NOPTS_VALUE ? 0 : pts * av_q2d(state.videoTimeBase) - state.origin;
        picture.source = std::shared_ptr<AVFrame>(frame.release(), FrameDeleter());
        picture.picture = convertPicture(decoders, *picture.source, width, height);
        if (picture.picture)
            made.push_back(std::move(picture));
    }
    return made;
}

// A waiting picture made at another size than the one asked for now, from
// the one showing on; null when all have the size.
ItemStreamState::Frame* pictureToRemake(ItemStreamState& state)
{
    for (auto& frame : state.frames) {
        int width = state.pictureWidth > 0 ? state.pictureWidth : frame.source->width;
        int height = state.pictureHeight > 0 ? state.pictureHeight : frame.source->height;
        if (frame.picture->width() != width || frame.picture->height() != height)
            return &frame;
    }
    return nullptr;
}

void runDecoder(std::shared_ptr<ItemStreamState> state)
{
    Decoders decoders;
    {
        std::unique_lock lock(state->mutex);
        state->wake.wait(lock, [&] { return state->aborted || state->info; });
        if (state->aborted || state->info->error)
            return;
    }
    // Opened without the lock, which the main thread takes to ask for a
    // picture. The parameters are set once, before the info.
    decoders.audio = openCodec(state->audioParameters, state->audioTimeBase);
    decoders.video = openCodec(state->videoParameters, state->videoTimeBase);
    uint64_t generation = 0;
    bool videoDrained = false; // the last pictures were taken out at the end
    // After a seek, the latest picture before the target waits here until a
    // later one shows it is the one showing at the target.
    std::optional<ItemStreamState::Frame> held;
    bool videoRestart = false; // packets were skipped: start the decoder afresh
    while (!state->aborted) {
        PacketPtr packet;
        bool drain = false;
        bool audio = false;
        std::shared_ptr<AVFrame> remake; // a waiting picture to make again at the size asked for
        double remakeTime = 0;
        int width = 0, height = 0;
        std::shared_ptr<AudioOutput> output;
        float volume = 1;
        double skipBefore = -1;
        {
            std::unique_lock lock(state->mutex);
            if (state->generation != generation) {
                generation = state->generation;
                if (decoders.audio)
                    avcodec_flush_buffers(decoders.audio.get());
                if (decoders.video)
                    avcodec_flush_buffers(decoders.video.get());
                videoDrained = false;
                videoRestart = false;
                held.reset();
            }
            double position = state->position;
            // What nobody will use any more goes, so the buffer holds only what is ahead.
            bool audioWanted = decoders.audio && state->output && state->audioPlaying;
            bool videoWanted = decoders.video && state->wantsVideo;
            if (!(decoders.audio && state->output)) {
                auto& packets = state->audioPackets;
                while (!packets.empty() && packets.front()->pts != AV_NOPTS_VALUE
                    && packets.front()->pts * av_q2d(state->audioTimeBase) - state->origin < position - 1)
                    packets.pop_front();
            }
            if (!videoWanted) {
                // Keep from the last key picture at or before the position, to decode from there when asked.
                auto& packets = state->videoPackets;
                size_t keep = 0;
                for (size_t i = 1; i < packets.size(); ++i) {
                    if (packets[i]->pts == AV_NOPTS_VALUE
                        || packets[i]->pts * av_q2d(state->videoTimeBase) - state->origin > position)
                        break;
                    if (packets[i]->flags & AV_PKT_FLAG_KEY)
                        keep = i;
                }
                packets.erase(packets.begin(), packets.begin() + static_cast<std::ptrdiff_t>(keep));
                if (keep > 0)
                    videoRestart = true;
            } else if (videoRestart && decoders.video) {
                avcodec_flush_buffers(decoders.video.get());
                videoRestart = false;
            }
            while (state->frames.size() >= kMaxFrames && state->frames[1].time <= position)
                state->frames.pop_front(); // shown already or never to be shown

            width = state->pictureWidth;
            height = state->pictureHeight;
            auto* stale = videoWanted ? pictureToRemake(*state) : nullptr;

            if (audioWanted && !state->audioPackets.empty()
                && state->output->queuedFrames() < state->output->sampleRate() / 2) {
                audio = true;
                packet = std::move(state->audioPackets.front());
                state->audioPackets.pop_front();
                output = state->output;
                volume = state->volume;
                skipBefore = state->seekTarget;
            } else if (stale) {
                remake = stale->source;
                remakeTime = stale->time;
            } else if (videoWanted && state->frames.size() < kMaxFrames && !state->videoPackets.empty()) {
                packet = std::move(state->videoPackets.front());
                state->videoPackets.pop_front();
            } else if (videoWanted && state->frames.size() < kMaxFrames && state->endOfInput && !videoDrained) {
                drain = true; // the decoder still holds the last pictures
                videoDrained = true;
            } else {
                state->wake.wait_for(lock, kIdleWait);
                continue;
            }
        }
        if (audio) {
            if (decodeAudio(*state, decoders, packet.get(), *output, volume, skipBefore))
                state->report(state);
            continue;
        }
        if (remake) {
            auto picture = convertPicture(decoders, *remake, width, height);
            std::lock_guard lock(state->mutex);
            auto& frames = state->frames;
            for (auto frame = frames.begin(); frame != frames.end(); ++frame) {
                if (frame->source != remake || frame->time != remakeTime)
                    continue;
                if (picture)
                    frame->picture = picture;
                else
                    frames.erase(frame); // cannot be made at that size: not shown rather than asked for again
                break;
            }
            continue;
        }
        auto pictures = decodeVideo(*state, decoders, drain ? nullptr : packet.get(), width, height);
        std::lock_guard lock(state->mutex);
        if (state->generation != generation)
            continue; // a seek came while decoding
        for (auto& picture : pictures) {
            if (picture.time < state->seekTarget - 1e-6) {
                held = std::move(picture);
                continue;
            }
            if (held)
                state->frames.push_back(std::move(*std::exchange(held, std::nullopt)));
            state->frames.push_back(std::move(picture));
        }
        if (drain && held)
            state->frames.push_back(std::move(*std::exchange(held, std::nullopt)));
    }
}

// Every stream's threads, so shutdown can abort them and wait until they
// have ended: a reader still in FFmpeg or posting to the main queue must
// not outlive main.
struct StreamThreads {
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
    std::vector<std::weak_ptr<ItemStreamState>> states;
};

StreamThreads& streamThreads()
{
    static auto* threads = new StreamThreads; // used until the process ends
    return *threads;
}

void stopStreamThreads()
{
    auto& threads = streamThreads();
    std::unique_lock lock(threads.mutex);
    for (const auto& weak : threads.states)
        if (auto state = weak.lock()) {
            state->aborted = true;
            { std::lock_guard stateLock(state->mutex); }
            state->wake.notify_all();
        }
    threads.ended.wait(lock, [&] { return threads.running == 0; });
}

// Runs one of a stream's threads, counted in and out, off the processor of
// the thread that opened the stream (the main thread, drawing the player
// in): the reader's open alone takes tens of milliseconds, and a thread
// started on its maker's processor would take turns with the main thread's
// frames there while another processor stood idle.
void startStreamThread(const char* name, void (*run)(std::shared_ptr<ItemStreamState>),
    std::shared_ptr<ItemStreamState> state, int makerProcessor)
{
    std::thread([name, run, state = std::move(state), makerProcessor]() mutable {
        pthread_setname_np(pthread_self(), name);
        keepOffProcessor(makerProcessor);
        run(std::move(state));
        auto& threads = streamThreads();
        std::lock_guard lock(threads.mutex);
        --threads.running;
        threads.ended.notify_all();
    }).detach();
}

} // namespace

std::unique_ptr<ItemStream> ItemStream::open(std::string url, std::function<void()> onChange)
{
    static std::once_flag registered;
    std::call_once(registered, [] { atShutdown(stopStreamThreads); });
    auto state = std::make_shared<ItemStreamState>();
    state->url = std::move(url);
    state->onChange = std::move(onChange);
    {
        auto& threads = streamThreads();
        std::lock_guard lock(threads.mutex);
        std::erase_if(threads.states, [](const auto& weak) { return weak.expired(); });
        threads.states.push_back(state);
        threads.running += 2;
    }
    // Detached: they hold the state, and an aborted read ends them soon after.
    const int maker = currentProcessor();
    startStreamThread("item reader", runReader, state, maker);
    startStreamThread("item decoder", runDecoder, state, maker);
    return std::unique_ptr<ItemStream>(new ItemStream(std::move(state)));
}

ItemStream::~ItemStream()
{
    m_state->aborted = true;
    std::shared_ptr<AudioOutput> output;
    {
        std::lock_guard lock(m_state->mutex);
        output = std::move(m_state->output);
    }
    m_state->wake.notify_all();
    if (output)
        output->clear();
}

std::optional<ItemStream::Info> ItemStream::info() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->info;
}

double ItemStream::bufferedEnd() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->bufferedEnd;
}

std::optional<MediaError> ItemStream::failure() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->failure;
}

bool ItemStream::reachedEnd() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->endOfInput && !m_state->seekTo;
}

void ItemStream::setPosition(double seconds)
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->position = seconds;
    }
    m_state->wake.notify_all();
}

void ItemStream::seek(double seconds)
{
    std::shared_ptr<AudioOutput> output;
    {
        std::lock_guard lock(m_state->mutex);
        m_state->seekTo = seconds;
        m_state->seekTarget = seconds;
        ++m_state->generation;
        m_state->audioPackets.clear();
        m_state->videoPackets.clear();
        m_state->frames.clear();
        m_state->bufferedEnd = seconds;
        m_state->reportedEnd = seconds;
        m_state->endOfInput = false;
        m_state->position = seconds;
        output = m_state->output;
    }
    m_state->wake.notify_all();
    if (output)
        output->clear();
}

void ItemStream::setAudioOutput(std::shared_ptr<AudioOutput> output)
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->output = std::move(output);
    }
    m_state->wake.notify_all();
}

void ItemStream::setAudioPlaying(bool playing)
{
    std::shared_ptr<AudioOutput> output;
    {
        std::lock_guard lock(m_state->mutex);
        m_state->audioPlaying = playing;
        output = m_state->output;
    }
    if (output)
        output->setPaused(!playing);
    m_state->wake.notify_all();
}

void ItemStream::setVolume(float volume)
{
    std::lock_guard lock(m_state->mutex);
    m_state->volume = volume;
}

void ItemStream::setWantsVideo(bool wants)
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->wantsVideo = wants;
    }
    m_state->wake.notify_all();
}

void ItemStream::setPictureSize(int width, int height)
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->pictureWidth = std::clamp(width, 0, kMaxPictureSide);
        m_state->pictureHeight = std::clamp(height, 0, kMaxPictureSide);
    }
    m_state->wake.notify_all();
}

std::optional<double> ItemStream::nextFrameTime(double seconds) const
{
    std::lock_guard lock(m_state->mutex);
    for (const auto& frame : m_state->frames)
        if (frame.time > seconds)
            return frame.time;
    return std::nullopt;
}

PixelBufferPtr ItemStream::frameAt(double seconds)
{
    std::lock_guard lock(m_state->mutex);
    m_state->position = seconds;
    auto& frames = m_state->frames;
    while (frames.size() >= 2 && frames[1].time <= seconds)
        frames.pop_front();
    if (frames.empty())
        return nullptr;
    m_state->wake.notify_all();
    return frames.front().picture;
}

} // namespace kit::media_detail
