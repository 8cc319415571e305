#include "kit/media/Remux.h"

#include "kit/media/MediaAccess.h"
#include "kit/base/TemporaryFiles.h"
#include "kit/media/detail/FFmpeg.h"
#include "kit/media/detail/OutputFile.h"

#include <algorithm>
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

// How a copy treats its input.
struct CopyRules {
    MediaTime offset = MediaTime::zero();
    // A fragmented take this module wrote: its encoder's priming is moved
    // before the start (so the new file's edit list hides it), and a read
    // that fails (a cut-off last fragment) ends the copy instead of failing it.
    bool recording = false;
    // The audio's length in samples when known: the muxer of fragments
    // gives the last packet a whole frame's duration, whatever it held.
    int64_t frames = -1;
};

bool copyStreams(const std::string& input, const std::string& output, const std::string& path,
    const std::string& container, const CopyRules& rules, MediaError* error)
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
    std::vector<int64_t> priming(in->nb_streams, 0); // in each input stream's time base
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
        if (rules.recording && type == AVMEDIA_TYPE_AUDIO && stream->codecpar->sample_rate > 0)
            priming[index] = av_rescale_q(encoderPriming(*stream->codecpar),
                AVRational{1, stream->codecpar->sample_rate}, stream->time_base);
    }
    if (outContext->nb_streams == 0)
        return fail(error, MediaError::Code::CannotOpen, input + " has no audio or video");

    result = avio_open(&outContext->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (result < 0)
        return fail(error, MediaError::Code::Write, "cannot create " + output, result);
    result = avformat_write_header(outContext, nullptr);
    if (result < 0)
        return fail(error, MediaError::Code::Write, "cannot start " + output, result);

    const int64_t shift = av_rescale(rules.offset.value(), AV_TIME_BASE, rules.offset.timescale());
    // Writes a packet of input stream `index`, its times moved as the rules say.
    auto emit = [&](AVPacket* packet, size_t index) {
        const AVStream* stream = in->streams[index];
        if (rules.frames >= 0 && stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO
            && stream->codecpar->sample_rate > 0 && packet->pts != AV_NOPTS_VALUE) {
            const int64_t end = av_rescale_q(rules.frames, AVRational{1, stream->codecpar->sample_rate}, stream->time_base);
            if (packet->duration <= 0 || packet->pts + packet->duration > end)
                packet->duration = std::max<int64_t>(end - packet->pts, 0);
        }
        const AVRational from = stream->time_base;
        const AVRational to = outContext->streams[mapping[index]]->time_base;
        av_packet_rescale_ts(packet, from, to);
        const int64_t moved = av_rescale(shift, to.den, int64_t(AV_TIME_BASE) * to.num);
        if (packet->pts != AV_NOPTS_VALUE)
            packet->pts += moved;
        if (packet->dts != AV_NOPTS_VALUE)
            packet->dts += moved;
        packet->stream_index = mapping[index];
        packet->pos = -1;
        // The muxer adds what its container needs (e.g. H.264 start codes, ADTS).
        return av_interleaved_write_frame(outContext, packet);
    };
    // A take's fragments may leave packet durations out: each packet is held
    // until the next shows where it ends; the last lasts as long as the one before.
    std::vector<PacketPtr> held(in->nb_streams);
    std::vector<int64_t> lastDuration(in->nb_streams, 0);
    auto emitHeld = [&](size_t index, int64_t nextPts) {
        PacketPtr packet = std::move(held[index]);
        if (!packet)
            return 0;
        if (packet->duration <= 0 && packet->pts != AV_NOPTS_VALUE)
            packet->duration = nextPts != AV_NOPTS_VALUE ? nextPts - packet->pts : lastDuration[index];
        lastDuration[index] = packet->duration;
        return emit(packet.get(), index);
    };

    auto packet = makePacket();
    while ((result = av_read_frame(in.get(), packet.get())) >= 0) {
        // A stream that shows up after the header (MPEG-TS input can) is left out.
        const auto index = static_cast<size_t>(packet->stream_index);
        const int target = index < mapping.size() ? mapping[index] : -1;
        if (target < 0) {
            av_packet_unref(packet.get());
            continue;
        }
        if (!rules.recording) {
            result = emit(packet.get(), index);
        } else if (packet->flags & AV_PKT_FLAG_CORRUPT) {
            av_packet_unref(packet.get());
            break; // the cut-off end
        } else {
            for (int64_t* time : {&packet->pts, &packet->dts})
                if (*time != AV_NOPTS_VALUE)
                    *time -= priming[index];
            result = emitHeld(index, packet->pts);
            held[index] = makePacket();
            av_packet_move_ref(held[index].get(), packet.get());
        }
        if (result < 0)
            return fail(error, MediaError::Code::Write, "cannot write " + output, result);
    }
    for (size_t index = 0; index < held.size(); ++index)
        if (int written = emitHeld(index, AV_NOPTS_VALUE); written < 0)
            return fail(error, MediaError::Code::Write, "cannot write " + output, written);
    if (result != AVERROR_EOF && !rules.recording)
        return fail(error, MediaError::Code::CannotOpen, "cannot read " + input, result);
    result = av_write_trailer(outContext);
    if (result < 0)
        return fail(error, MediaError::Code::Write, "cannot finish " + output, result);
    return true;
}

bool copyIntoPlace(const std::string& input, const std::string& output, const std::string& container,
    const CopyRules& rules, MediaError* error)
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
    if (copyStreams(input, output, part.string(), container, rules, error)) {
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

} // namespace

bool remuxMedia(const std::string& input, const std::string& output, const std::string& container, MediaTime offset,
    MediaError* error)
{
    return copyIntoPlace(input, output, container, CopyRules{offset, false, -1}, error);
}

bool completeRecording(const std::string& take, const std::string& output, int64_t frames, MediaError* error)
{
    return copyIntoPlace(take, output, "ipod", CopyRules{MediaTime::zero(), true, frames}, error);
}

} // namespace kit
