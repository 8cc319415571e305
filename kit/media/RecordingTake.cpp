/*
 * Rewrites a recording by copying its audio packets into a new M4A and then swapping that file in.
 * completeRecording resolves the output and gives copyTake a scratch path, so the final path is
 * touched only once the copy has succeeded. Within copyTake each track holds back one packet until
 * its successor arrives, which supplies durations the input lacks. Timestamps stay in the input's
 * time base until a packet is written.
 */
#include "kit/media/RecordingTake.h"

#include "kit/base/TemporaryFiles.h"
#include "kit/media/MediaAccess.h"
#include "kit/media/detail/FFmpeg.h"
#include "kit/media/detail/OutputFile.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace kit {

using namespace media_detail;

namespace {

bool takeFailure(MediaError* error, MediaError::Code code, std::string message, int ffmpegCode = 0)
{
    if (error)
        *error = makeError(code, std::move(message), ffmpegCode);
    return false;
}

// One audio track of the take, as it is copied.
struct TakeTrack {
    // An input stream that is not copied keeps -1, and the read loop drops its packets.
    int output = -1;
    int64_t priming = 0; // in the input's time base
    int64_t end = -1;    // where the audio ends, when known
    PacketPtr held;      // waits for the next packet to learn its duration
    int64_t lastDuration = 0;
};

bool copyTake(const std::string& take, const std::string& output, const std::string& path, int64_t frames,
    MediaError* error)
{
    MediaError openError;
    InputFormatPtr in = openInput(take, openError);
    if (!in) {
        if (error)
            *error = openError;
        return false;
    }
    AVFormatContext* outContext = nullptr;
    int result = avformat_alloc_output_context2(&outContext, nullptr, "ipod", path.c_str());
    if (result < 0 || !outContext)
        return takeFailure(error, MediaError::Code::NotSupported, "no M4A writer", result);
    OutputFormatPtr out(outContext);

    std::vector<TakeTrack> tracks(in->nb_streams);
    for (unsigned index = 0; index < in->nb_streams; ++index) {
        const AVStream* stream = in->streams[index];
        const int rate = stream->codecpar->sample_rate;
        if (stream->codecpar->codec_type != AVMEDIA_TYPE_AUDIO || rate <= 0)
            continue;
        AVStream* copy = avformat_new_stream(outContext, nullptr);
        if (!copy || avcodec_parameters_copy(copy->codecpar, stream->codecpar) < 0)
            return takeFailure(error, MediaError::Code::Write, "cannot add a track to " + output);
        // The tag copied from the input may not suit the new container; zero lets the muxer
        // choose.
        copy->codecpar->codec_tag = 0;
        copy->time_base = stream->time_base;
        av_opt_set_int(outContext->priv_data, "movie_timescale", rate, 0);
        TakeTrack& track = tracks[index];
        track.output = copy->index;
        // Moved before the start, so the new file's edit list hides it as a file written whole does.
        track.priming = av_rescale_q(encoderPriming(*stream->codecpar), AVRational{1, rate}, stream->time_base);
        // Counted without the priming, because packets are shifted by it before they are compared
        // with this end. At 48000 Hz in a 1/48000 time base, 48000 frames give 48000.
        if (frames >= 0)
            track.end = av_rescale_q(frames, AVRational{1, rate}, stream->time_base);
    }
    // Checked before the file is created, so a take without audio leaves nothing on disk.
    if (outContext->nb_streams == 0)
        return takeFailure(error, MediaError::Code::CannotOpen, take + " has no audio");
    result = avio_open(&outContext->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (result < 0)
        return takeFailure(error, MediaError::Code::Write, "cannot create " + output, result);
    result = avformat_write_header(outContext, nullptr);
    if (result < 0)
        return takeFailure(error, MediaError::Code::Write, "cannot start " + output, result);

    // Fragments may leave packet durations out: a packet is written once the
    // next shows where it ends; the last lasts as long as the one before, or
    // until the known end.
    auto writeHeld = [&](size_t index, int64_t nextPts) {
        TakeTrack& track = tracks[index];
        PacketPtr packet = std::move(track.held);
        // Nothing is held before a track's first packet, nor for streams left out, whose output of
        // -1 must not be used as an index below.
        if (!packet)
            return 0;
        // A packet at 1024 followed by one at 2048 gets 1024.
        if (packet->duration <= 0)
            packet->duration = nextPts != AV_NOPTS_VALUE ? nextPts - packet->pts : track.lastDuration;
        // With the end at 48000, a packet at 47104 lasting 1024 is cut to 896; one that starts
        // past the end gets 0 but is still written.
        if (track.end >= 0 && packet->pts + packet->duration > track.end)
            packet->duration = std::max<int64_t>(track.end - packet->pts, 0);
        // Saved before the rescale below, so it stays in the input's time base.
        track.lastDuration = packet->duration;
        const AVStream* from = in->streams[index];
        AVStream* to = outContext->streams[track.output];
        // Writing the header may have changed the output's time base, so it is read from the
        // stream here.
        av_packet_rescale_ts(packet.get(), from->time_base, to->time_base);
        packet->stream_index = track.output;
        packet->pos = -1;
        return av_interleaved_write_frame(outContext, packet.get());
    };
    auto packet = makePacket();
    while (av_read_frame(in.get(), packet.get()) >= 0) {
        const auto index = static_cast<size_t>(packet->stream_index);
        if (index >= tracks.size() || tracks[index].output < 0 || packet->pts == AV_NOPTS_VALUE) {
            av_packet_unref(packet.get());
            continue;
        }
        if (packet->flags & AV_PKT_FLAG_CORRUPT)
            break; // the cut-off end of a crashed take
        TakeTrack& track = tracks[index];
        packet->pts -= track.priming;
        // A missing dts takes the pts that was already shifted, so the priming is not subtracted
        // twice.
        packet->dts = packet->dts == AV_NOPTS_VALUE ? packet->pts : packet->dts - track.priming;
        // The previous packet has to leave the slot before this one takes it, and this one's start
        // gives its duration.
        result = writeHeld(index, packet->pts);
        if (result < 0)
            return takeFailure(error, MediaError::Code::Write, "cannot write " + output, result);
        track.held = makePacket();
        av_packet_move_ref(track.held.get(), packet.get());
    }
    // A read that fails is where the take was cut off: what came before is kept.
    for (size_t index = 0; index < tracks.size(); ++index)
        if (result = writeHeld(index, AV_NOPTS_VALUE); result < 0)
            return takeFailure(error, MediaError::Code::Write, "cannot write " + output, result);
    // Flushes packets still queued for interleaving and writes the index, so it must follow the
    // last held packet.
    result = av_write_trailer(outContext);
    if (result < 0)
        return takeFailure(error, MediaError::Code::Write, "cannot finish " + output, result);
    // Closed here so that an error in writing buffered bytes is reported before the file is moved
    // into place.
    result = avio_closep(&outContext->pb);
    if (result < 0)
        return takeFailure(error, MediaError::Code::Write, "cannot finish " + output, result);
    return true;
}

} // namespace

bool completeRecording(const std::string& take, const std::string& output, int64_t frames, MediaError* error)
{
    auto location = MediaAccess::resolveOutput(output, error);
    if (!location)
        return false;
    const std::filesystem::path part = scratchPathFor(location->path);
    std::error_code moved;
    // The move runs only after a successful copy, so a failed copy leaves `moved` clear and the
    // error from copyTake stands.
    if (copyTake(take, output, part.string(), frames, error) && moveIntoPlace(part, location->path, true, moved))
        return true;
    std::error_code ignored;
    std::filesystem::remove(part, ignored);
    if (moved)
        return takeFailure(error, MediaError::Code::Write, "cannot move " + output + " into place: " + moved.message());
    return false;
}

} // namespace kit
