#include "kit/media/detail/FFmpeg.h"

#include "kit/media/MediaAccess.h"

#include <algorithm>
#include <cmath>
#include <string_view>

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

} // namespace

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
    if (interrupt)
        context->interrupt_callback = *interrupt;
    int result = avformat_open_input(&context, location->url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (result < 0) {
        error = makeError(MediaError::Code::CannotOpen, "cannot open media " + urlOrPath, result);
        return nullptr;
    }
    InputFormatPtr input(context);
    result = avformat_find_stream_info(context, nullptr);
    if (result < 0) {
        error = makeError(MediaError::Code::CannotOpen, "cannot read media " + urlOrPath, result);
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
