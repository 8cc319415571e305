#include "kit/media/Remux.h"

#include "kit/media/MediaAccess.h"
#include "kit/base/TemporaryFiles.h"
#include "kit/media/detail/FFmpeg.h"

#include <filesystem>
#include <string>
#include <vector>


namespace kit {

using namespace media_detail;

namespace {

bool fail(MediaError* error, MediaError::Code code, std::string message, int ffmpegCode = 0)
{
    if (error)
        *error = makeError(code, std::move(message), ffmpegCode);
    return false;
}

bool copyStreams(const std::string& input, const std::string& output, const std::string& path,
    const std::string& container, MediaTime offset, MediaError* error)
{
    MediaError openError;
    InputFormatPtr in = openInput(input, openError);
    if (!in) {
        if (error)
            *error = openError;
        return false;
    }
    AVFormatContext* outContext = nullptr;
    int result = avformat_alloc_output_context2(&outContext, nullptr, container.c_str(), path.c_str());
    if (result < 0 || !outContext)
        return fail(error, MediaError::Code::NotSupported, "no writer for " + container, result);
    OutputFormatPtr out(outContext);

    // Input stream index to output stream, -1 for what is left out.
    std::vector<int> mapping(in->nb_streams, -1);
    for (unsigned index = 0; index < in->nb_streams; ++index) {
        const AVStream* stream = in->streams[index];
        const auto type = stream->codecpar->codec_type;
        if ((type != AVMEDIA_TYPE_AUDIO && type != AVMEDIA_TYPE_VIDEO)
            || (stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        AVStream* copy = avformat_new_stream(outContext, nullptr);
        if (!copy || avcodec_parameters_copy(copy->codecpar, stream->codecpar) < 0)
            return fail(error, MediaError::Code::Write, "cannot add a track to " + output);
        copy->codecpar->codec_tag = 0; // the new container picks its own
        copy->time_base = stream->time_base;
        mapping[index] = copy->index;
    }
    if (outContext->nb_streams == 0)
        return fail(error, MediaError::Code::CannotOpen, input + " has no audio or video");

    result = avio_open(&outContext->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (result < 0)
        return fail(error, MediaError::Code::Write, "cannot create " + output, result);
    result = avformat_write_header(outContext, nullptr);
    if (result < 0)
        return fail(error, MediaError::Code::Write, "cannot start " + output, result);

    const int64_t shift = av_rescale(offset.value(), AV_TIME_BASE, offset.timescale());
    auto packet = makePacket();
    while ((result = av_read_frame(in.get(), packet.get())) >= 0) {
        // A stream that shows up after the header (MPEG-TS input can) is left out.
        const auto index = static_cast<size_t>(packet->stream_index);
        const int target = index < mapping.size() ? mapping[index] : -1;
        if (target < 0) {
            av_packet_unref(packet.get());
            continue;
        }
        const AVRational from = in->streams[packet->stream_index]->time_base;
        const AVRational to = outContext->streams[target]->time_base;
        av_packet_rescale_ts(packet.get(), from, to);
        const int64_t moved = av_rescale(shift, to.den, int64_t(AV_TIME_BASE) * to.num);
        if (packet->pts != AV_NOPTS_VALUE)
            packet->pts += moved;
        if (packet->dts != AV_NOPTS_VALUE)
            packet->dts += moved;
        packet->stream_index = target;
        packet->pos = -1;
        // The muxer adds what its container needs (e.g. H.264 start codes, ADTS).
        result = av_interleaved_write_frame(outContext, packet.get());
        if (result < 0)
            return fail(error, MediaError::Code::Write, "cannot write " + output, result);
    }
    if (result != AVERROR_EOF)
        return fail(error, MediaError::Code::CannotOpen, "cannot read " + input, result);
    result = av_write_trailer(outContext);
    if (result < 0)
        return fail(error, MediaError::Code::Write, "cannot finish " + output, result);
    return true;
}

} // namespace

bool remuxMedia(const std::string& input, const std::string& output, const std::string& container, MediaTime offset,
    MediaError* error)
{
    auto location = MediaAccess::resolveOutput(output, error);
    if (!location)
        return false;
    std::error_code same;
    if (std::filesystem::equivalent(input, location->path, same))
        return fail(error, MediaError::Code::Write, "cannot remux " + input + " onto itself");
    // Written under a private name and moved into place when whole, so a
    // failure leaves a file already at the output as it was.
    std::filesystem::path part = temporarySibling(location->path);
    std::error_code ignored;
    if (copyStreams(input, output, part.string(), container, offset, error)) {
        std::error_code moved;
        std::filesystem::rename(part, location->path, moved);
        if (!moved)
            return true;
        std::filesystem::remove(part, ignored);
        return fail(error, MediaError::Code::Write, "cannot move " + output + " into place: " + moved.message());
    }
    std::filesystem::remove(part, ignored);
    return false;
}

} // namespace kit
