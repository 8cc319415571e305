#include "kit/media/detail/FFmpeg.h"

#include "kit/media/MediaAccess.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <vector>

namespace kit::media_detail {

namespace {

// Container readers outside input may use: no concat, image sequences,
// subtitles-as-scripts or other demuxers that open further files.
constexpr const char* allowedDemuxers =
    "mov,mp4,m4a,3gp,3g2,mj2,mp3,aac,wav,w64,flac,ogg,matroska,webm,caf,aiff,amr,hls,mpegts,adts,avi,flv";

// Whether the file claims a length that lies mostly before any of its
// tracks begin (an hour-long empty edit ahead of a second of sound): read
// as it says, that is an hour of silence to play or export.
bool startsBeyondItsTracks(const AVFormatContext* context)
{
    if (context->duration == AV_NOPTS_VALUE || context->duration <= 0)
        return false;
    double longest = 0;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream* stream = context->streams[i];
        AVMediaType type = stream->codecpar->codec_type;
        if ((type != AVMEDIA_TYPE_AUDIO && type != AVMEDIA_TYPE_VIDEO) || (stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        if (stream->duration == AV_NOPTS_VALUE || stream->duration <= 0)
            return false; // a track of unknown length: nothing to judge by
        longest = std::max(longest, stream->duration * av_q2d(stream->time_base));
    }
    const double lead = static_cast<double>(context->duration) / AV_TIME_BASE - longest;
    return longest > 0 && lead > longest + 1.0;
}

// Limits on opening and probing an input.
constexpr double kOpenTimeoutSeconds = 15;
constexpr int64_t kProbeBytes = 20'000'000; // four times FFmpeg's probe size, for sources that may not end
constexpr int kProbeOpens = 64;              // the playlist, its variants and their first segments

double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

// Watches an input while it opens and probes (through its interrupt
// callback and its nested opens), then only passes on the opener's own
// interrupt. Lives as long as the input: the input's connections keep
// pointing at it.
struct OpenGuard {
    enum class Limit { None, Time, Bytes, Opens };

    AVIOInterruptCB caller{};
    std::atomic<bool> probing{true};
    std::atomic<Limit> reached{Limit::None};
    double deadline = 0;
    int64_t byteBudget = -1; // -1: none
    decltype(AVFormatContext::io_open) defaultOpen = nullptr;
    decltype(AVFormatContext::io_close2) defaultClose = nullptr;

    std::mutex mutex;
    int opens = 0;
    int64_t closedBytes = 0;
    std::vector<AVIOContext*> inputs; // opened while probing and still open

    int64_t bytesRead()
    {
        std::lock_guard lock(mutex);
        int64_t total = closedBytes;
        for (AVIOContext* input : inputs)
            total += input->bytes_read;
        return total;
    }
};

namespace {

int interruptOpening(void* opaque)
{
    auto* guard = static_cast<OpenGuard*>(opaque);
    if (guard->caller.callback && guard->caller.callback(guard->caller.opaque))
        return 1;
    if (!guard->probing)
        return 0;
    if (guard->reached != OpenGuard::Limit::None)
        return 1;
    if (steadySeconds() > guard->deadline)
        guard->reached = OpenGuard::Limit::Time;
    else if (guard->byteBudget >= 0 && guard->bytesRead() > guard->byteBudget)
        guard->reached = OpenGuard::Limit::Bytes;
    return guard->reached != OpenGuard::Limit::None ? 1 : 0;
}

int openGuardedInput(AVFormatContext* context, AVIOContext** input, const char* url, int flags, AVDictionary** options)
{
    auto* guard = static_cast<OpenGuard*>(context->opaque);
    if (guard->probing) {
        std::lock_guard lock(guard->mutex);
        if (++guard->opens > kProbeOpens) {
            guard->reached = OpenGuard::Limit::Opens;
            return AVERROR_EXIT;
        }
    }
    int result = guard->defaultOpen(context, input, url, flags, options);
    if (result >= 0 && guard->probing) {
        std::lock_guard lock(guard->mutex);
        guard->inputs.push_back(*input);
    }
    return result;
}

int closeGuardedInput(AVFormatContext* context, AVIOContext* input)
{
    auto* guard = static_cast<OpenGuard*>(context->opaque);
    {
        std::lock_guard lock(guard->mutex);
        auto found = std::find(guard->inputs.begin(), guard->inputs.end(), input);
        if (found != guard->inputs.end()) {
            guard->closedBytes += input->bytes_read;
            guard->inputs.erase(found);
        }
    }
    return guard->defaultClose(context, input);
}

} // namespace

void InputFormatDeleter::operator()(AVFormatContext* c) const
{
    auto* guard = c ? static_cast<OpenGuard*>(c->opaque) : nullptr;
    avformat_close_input(&c);
    delete guard;
}

void setUpLibraries()
{
    // Library chatter goes to stderr only when something is really wrong.
    static const bool done = [] {
        av_log_set_level(AV_LOG_ERROR);
        return true;
    }();
    (void)done;
}

void OutputFormatDeleter::operator()(AVFormatContext* c) const
{
    if (!c)
        return;
    if (c->pb && !(c->oformat->flags & AVFMT_NOFILE))
        avio_closep(&c->pb);
    avformat_free_context(c);
}

std::string errorText(int ffmpegCode)
{
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(ffmpegCode, buffer, sizeof buffer);
    return buffer;
}

MediaError makeError(MediaError::Code code, std::string message, int ffmpegCode)
{
    return MediaError{code, std::move(message), ffmpegCode};
}

InputFormatPtr openInput(const std::string& urlOrPath, MediaError& error, const AVIOInterruptCB* interrupt)
{
    setUpLibraries();
    auto location = MediaAccess::resolve(urlOrPath, &error);
    if (!location)
        return nullptr;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist",
        location->remote ? MediaAccess::remoteProtocols() : MediaAccess::localProtocols(), 0);
    av_dict_set(&options, "format_whitelist", allowedDemuxers, 0);
    if (location->remote)
        av_dict_set(&options, "rw_timeout", "15000000", 0);
    AVFormatContext* context = avformat_alloc_context();
    auto* guard = new OpenGuard;
    if (interrupt)
        guard->caller = *interrupt;
    guard->deadline = steadySeconds() + kOpenTimeoutSeconds;
    // A source that may not end (a server's reply, a pipe) gets a byte
    // budget; a local file ends, and a demuxer may have to read all of it
    // (a long recording's fragments each tell part of its length), so it is
    // read whatever its length, within the time-out.
    std::error_code notRegular;
    if (location->remote || !std::filesystem::is_regular_file(location->path, notRegular))
        guard->byteBudget = kProbeBytes;
    guard->defaultOpen = context->io_open;
    guard->defaultClose = context->io_close2;
    context->opaque = guard;
    context->interrupt_callback = AVIOInterruptCB{interruptOpening, guard};
    context->io_open = openGuardedInput;
    if (guard->defaultClose)
        context->io_close2 = closeGuardedInput;
    auto limitError = [&](const std::string& failed, int result) {
        switch (guard->reached.load()) {
        case OpenGuard::Limit::Time:
            return makeError(MediaError::Code::CannotOpen, "no media came from " + urlOrPath + " within the open time-out", result);
        case OpenGuard::Limit::Bytes:
            return makeError(MediaError::Code::CannotOpen, "no media found in what " + urlOrPath + " sent", result);
        case OpenGuard::Limit::Opens:
            return makeError(MediaError::Code::CannotOpen, "the playlist " + urlOrPath + " leads nowhere", result);
        case OpenGuard::Limit::None:
            break;
        }
        return makeError(MediaError::Code::CannotOpen, failed + urlOrPath, result);
    };
    int result = avformat_open_input(&context, location->url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (result < 0) {
        // A failed open frees the context but not what it was given; the
        // guard says which limit was reached, so it goes last.
        error = limitError("cannot open media ", result);
        delete guard;
        return nullptr;
    }
    InputFormatPtr input(context);
    result = avformat_find_stream_info(context, nullptr);
    guard->probing = false;
    {
        std::lock_guard lock(guard->mutex);
        guard->inputs.clear();
    }
    if (result < 0 || guard->reached != OpenGuard::Limit::None) {
        error = limitError("cannot read media ", result);
        return nullptr;
    }
    if (startsBeyondItsTracks(context)) {
        error = makeError(MediaError::Code::CannotOpen, "the tracks of " + urlOrPath + " start long after the media does");
        return nullptr;
    }
    return input;
}

bool isOpenEnded(const AVFormatContext* context)
{
    if (context->duration != AV_NOPTS_VALUE)
        return false;
    // The HLS reader gives a length only to a playlist that has ended.
    if (context->iformat && std::string_view(context->iformat->name).starts_with("hls"))
        return true;
    return context->pb == nullptr || !(context->pb->seekable & AVIO_SEEKABLE_NORMAL);
}

double streamSeconds(const AVFormatContext* format, const AVStream* stream, int64_t timestamp)
{
    double origin = 0;
    if (format->start_time != AV_NOPTS_VALUE && format->start_time > 0)
        origin = static_cast<double>(format->start_time) / AV_TIME_BASE;
    return timestamp * av_q2d(stream->time_base) - origin;
}

int streamRotation(const AVStream* stream)
{
    const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    if (!matrix)
        return 0;
    double angle = -av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    if (std::isnan(angle))
        return 0;
    int degrees = static_cast<int>(std::lround(angle / 90.0)) * 90;
    return ((degrees % 360) + 360) % 360;
}

} // namespace kit::media_detail
