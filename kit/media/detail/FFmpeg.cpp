#include "kit/media/detail/FFmpeg.h"

#include "kit/media/MediaAccess.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cctype>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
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

// An HLS playlist the input cannot be played from: a playlist on this
// device without an end tag (it cannot grow, so the reader would wait for
// more for ever), or one whose segment lengths add up to less than any
// media or more (EXTINF values such as -5, 1e308, nan or inf, which the
// reader takes for a millisecond each, or as they come: a player would
// stand at 0 for ever). What is wrong, or nothing.
std::optional<std::string> unplayablePlaylist(const AVFormatContext* context, bool remote)
{
    // Shorter than a few frames of sound, or longer than a year: no media
    // but a playlist's arithmetic gone wrong.
    constexpr int64_t kShortestPlaylist = AV_TIME_BASE / 10;
    constexpr int64_t kLongestPlaylist = int64_t{366} * 24 * 3600 * AV_TIME_BASE;
    if (!context->iformat || !std::string_view(context->iformat->name).starts_with("hls"))
        return std::nullopt;
    if (context->duration == AV_NOPTS_VALUE)
        return remote ? std::nullopt : std::optional<std::string>("it has no end tag, and a playlist on this device cannot grow");
    if (context->duration < kShortestPlaylist || context->duration > kLongestPlaylist)
        return "its segments have impossible lengths";
    return std::nullopt;
}

// Limits on opening and probing an input.
constexpr int64_t kProbeBytes = 20'000'000; // four times FFmpeg's probe size, for sources that may not end
constexpr int kProbeOpens = 64;              // the playlist, its variants and their first segments
// A playlist on this device that reads nothing for this long is waiting to
// be reloaded (it has no end tag, or its segments are missing): it cannot grow.
constexpr double kLocalPlaylistStallSeconds = 1;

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
    enum class Limit { None, Time, Bytes, Opens, LocalPlaylistWaits };

    AVIOInterruptCB caller{};
    std::atomic<bool> probing{true};
    std::atomic<Limit> reached{Limit::None};
    double deadline = 0;
    int64_t byteBudget = -1; // -1: none
    const AVFormatContext* context = nullptr;
    bool local = false;
    std::string url; // the input's own
    int64_t lastBytes = -1;  // for a local playlist: what was read when last asked,
    double lastProgress = 0; // and when that changed
    decltype(AVFormatContext::io_open) defaultOpen = nullptr;
    decltype(AVFormatContext::io_close2) defaultClose = nullptr;

    std::mutex mutex;
    int opens = 0;
    int64_t closedBytes = 0;
    std::vector<AVIOContext*> inputs; // opened while probing and still open
    std::set<std::string> playlistsOpened; // of a local input, while probing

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

bool isPlaylistName(std::string_view url)
{
    auto endsWith = [&](std::string_view suffix) {
        return url.size() >= suffix.size()
            && std::equal(suffix.rbegin(), suffix.rend(), url.rbegin(),
                [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    };
    return endsWith(".m3u8") || endsWith(".m3u");
}

int interruptOpening(void* opaque)
{
    auto* guard = static_cast<OpenGuard*>(opaque);
    if (guard->caller.callback && guard->caller.callback(guard->caller.opaque))
        return 1;
    if (!guard->probing)
        return 0;
    if (guard->reached != OpenGuard::Limit::None)
        return 1;
    const double now = steadySeconds();
    const int64_t bytes = guard->bytesRead();
    if (now > guard->deadline)
        guard->reached = OpenGuard::Limit::Time;
    else if (guard->byteBudget >= 0 && bytes > guard->byteBudget)
        guard->reached = OpenGuard::Limit::Bytes;
    else if (guard->local && guard->context->iformat && std::string_view(guard->context->iformat->name).starts_with("hls")) {
        if (bytes != guard->lastBytes) {
            guard->lastBytes = bytes;
            guard->lastProgress = now;
        } else if (now - guard->lastProgress > kLocalPlaylistStallSeconds) {
            guard->reached = OpenGuard::Limit::LocalPlaylistWaits;
        }
    }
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
        // A playlist on this device opened again is being reloaded for more: it cannot grow.
        if (guard->local && (url == guard->url || isPlaylistName(url)) && !guard->playlistsOpened.insert(url).second
            && context->iformat && std::string_view(context->iformat->name).starts_with("hls")) {
            guard->reached = OpenGuard::Limit::LocalPlaylistWaits;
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

InputFormatPtr openInput(const std::string& urlOrPath, MediaError& error, const AVIOInterruptCB* interrupt,
    VideoProbe probe)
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
    guard->deadline = steadySeconds() + MediaAccess::openTimeout();
    guard->context = context;
    guard->local = !location->remote;
    guard->url = location->url;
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
        case OpenGuard::Limit::LocalPlaylistWaits:
            return makeError(MediaError::Code::CannotOpen, "the playlist " + urlOrPath
                    + " cannot be played: it waits for more, and a playlist on this device cannot grow", result);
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
    // Before probing, which would wait on such a playlist until the time-out.
    if (auto fault = unplayablePlaylist(context, location->remote)) {
        error = makeError(MediaError::Code::CannotOpen, "the playlist " + urlOrPath + " cannot be played: " + *fault);
        return nullptr;
    }
    // Only a local file: elsewhere the probing would read on past the
    // pictures it skips, up to its limits.
    std::vector<AVDictionary*> streamOptions;
    if (probe == VideoProbe::HeaderOnly && guard->local && guard->byteBudget < 0)
        for (unsigned index = 0; index < context->nb_streams; ++index) {
            const AVCodecParameters* parameters = context->streams[index]->codecpar;
            streamOptions.push_back(nullptr);
            if (parameters->codec_type == AVMEDIA_TYPE_VIDEO && parameters->width > 0 && parameters->height > 0
                && parameters->extradata_size > 0)
                av_dict_set(&streamOptions.back(), "skip_frame", "all", 0);
        }
    result = avformat_find_stream_info(context, streamOptions.empty() ? nullptr : streamOptions.data());
    for (AVDictionary*& options : streamOptions)
        av_dict_free(&options);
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
