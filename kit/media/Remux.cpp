/*
 * Merges compressed packets from one or more inputs into a single output file. Both public
 * functions only describe their sources and options; remuxInto checks the paths, lets copyStreams
 * write a scratch file and renames it. copyStreams creates the output streams and writes the
 * header, then repeatedly writes the earliest pending packet and refills that input's slot. Its
 * inputs, mappings and pending packets share the index of the source list, so they must be filled
 * in the same order.
 */
#include "kit/media/Remux.h"

#include "kit/media/MediaAccess.h"
#include "kit/base/TemporaryFiles.h"
#include "kit/media/detail/FFmpeg.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>


namespace kit {

using namespace media_detail;

namespace {

// Returns false in every case, so callers can report and leave in one statement; a null `error`
// just drops the details.
bool fail(MediaError* error, MediaError::Code code, std::string message, int ffmpegCode = 0)
{
    if (error)
        *error = makeError(code, std::move(message), ffmpegCode);
    return false;
}

// One file to copy from, and which of its tracks.
struct RemuxSource {
    std::string url;
    bool audio = true;
    bool video = true;
};

struct RemuxOptions {
    MediaTime offset = MediaTime::zero();
    bool fastStart = false;
};

bool copyStreams(const std::vector<RemuxSource>& sources, const std::string& output, const std::string& path,
    const std::string& container, const RemuxOptions& options, MediaError* error)
{
    AVFormatContext* outContext = nullptr;
    int result = avformat_alloc_output_context2(&outContext, nullptr, container.c_str(), path.c_str());
    if (result < 0 || !outContext)
        return fail(error, MediaError::Code::NotSupported, "no writer for " + container, result);
    OutputFormatPtr out(outContext);

    std::vector<InputFormatPtr> inputs;
    // Per input, its stream index to output stream, -1 for what is left out.
    std::vector<std::vector<int>> mappings;
    for (const auto& source : sources) {
        MediaError openError;
        // Packets are copied as they are: no picture needs decoding.
        InputFormatPtr in = openInput(source.url, openError, nullptr, VideoProbe::HeaderOnly);
        if (!in) {
            if (error)
                *error = openError;
            return false;
        }
        // An input with video, data and audio streams, as the first source, ends up with {0, -1,
        // 1}.
        std::vector<int> mapping(in->nb_streams, -1);
        for (unsigned index = 0; index < in->nb_streams; ++index) {
            const AVStream* stream = in->streams[index];
            const auto type = stream->codecpar->codec_type;
            // Cover art is reported as a video stream, so the type alone would let it in.
            if (!((type == AVMEDIA_TYPE_AUDIO && source.audio) || (type == AVMEDIA_TYPE_VIDEO && source.video))
                || (stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
                continue;
            AVStream* copy = avformat_new_stream(outContext, nullptr);
            if (!copy || avcodec_parameters_copy(copy->codecpar, stream->codecpar) < 0)
                return fail(error, MediaError::Code::Write, "cannot add a track to " + output);
            copy->codecpar->codec_tag = 0; // the new container picks its own
            // Only a hint: the muxer may pick another time base when the header is written, which
            // is why packets are rescaled later.
            copy->time_base = stream->time_base;
            mapping[index] = copy->index;
            // The movie's clock ticks in samples, so edit lists that hide an
            // encoder's priming keep the track's length exact to the sample.
            if (type == AVMEDIA_TYPE_AUDIO && stream->codecpar->sample_rate > 0 && outContext->priv_data)
                av_opt_set_int(outContext->priv_data, "movie_timescale", stream->codecpar->sample_rate,
                    AV_OPT_SEARCH_CHILDREN);
            for (int side = 0; side < stream->nb_side_data; ++side) {
                const AVPacketSideData& data = stream->side_data[side];
                // The display matrix tells a player how to rotate or flip the picture, so losing
                // it could show a clip sideways. Other side data is left behind.
                if (data.type != AV_PKT_DATA_DISPLAYMATRIX)
                    continue;
                // The buffer belongs to the output stream; if it cannot be allocated, the copy
                // goes on without the matrix.
                if (uint8_t* kept = av_stream_new_side_data(copy, data.type, data.size))
                    std::memcpy(kept, data.data, data.size);
            }
        }
        inputs.push_back(std::move(in));
        mappings.push_back(std::move(mapping));
    }
    // Counts streams over all sources, so one of two inputs may add none. The source list must not
    // be empty, as the message names its first entry.
    if (outContext->nb_streams == 0)
        return fail(error, MediaError::Code::CannotOpen, sources.front().url + " has no audio or video");
    // Must be set before the header is written; the plus sign adds the flag to those already set.
    if (options.fastStart && outContext->priv_data)
        av_opt_set(outContext->priv_data, "movflags", "+faststart", AV_OPT_SEARCH_CHILDREN);

    result = avio_open(&outContext->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (result < 0)
        return fail(error, MediaError::Code::Write, "cannot create " + output, result);
    result = avformat_write_header(outContext, nullptr);
    if (result < 0)
        return fail(error, MediaError::Code::Write, "cannot start " + output, result);

    // The offset in microseconds: 225000 at a timescale of 90000 becomes 2500000.
    const int64_t shift = av_rescale(options.offset.value(), AV_TIME_BASE, options.offset.timescale());
    // Each input's next packet; the earliest goes first, so the tracks of
    // several inputs come out interleaved.
    std::vector<PacketPtr> next(inputs.size());
    // Puts the source's next mapped packet into its slot, skipping packets of streams left out.
    // The end of the file also returns true but leaves the slot empty, which takes that source out
    // of the merge; other read errors return false with the code in `result`.
    auto read = [&](size_t source) {
        while (true) {
            auto packet = makePacket();
            result = av_read_frame(inputs[source].get(), packet.get());
            if (result < 0)
                return result == AVERROR_EOF;
            // A stream that shows up after the header (MPEG-TS input can) is left out.
            const auto index = static_cast<size_t>(packet->stream_index);
            if (index < mappings[source].size() && mappings[source][index] >= 0) {
                next[source] = std::move(packet);
                return true;
            }
        }
    };
    for (size_t source = 0; source < inputs.size(); ++source)
        if (!read(source))
            return fail(error, MediaError::Code::CannotOpen, "cannot read " + sources[source].url, result);
    while (true) {
        int earliest = -1;
        for (size_t source = 0; source < inputs.size(); ++source) {
            if (!next[source])
                continue;
            const AVPacket& packet = *next[source];
            const AVRational base = inputs[source]->streams[packet.stream_index]->time_base;
            // Decode time comes first because packets are stored in decode order, while
            // presentation times can jump back and forth with reordered pictures.
            const int64_t time = packet.dts != AV_NOPTS_VALUE ? packet.dts : packet.pts;
            if (earliest < 0)
                earliest = static_cast<int>(source);
            else {
                const AVPacket& best = *next[earliest];
                const AVRational bestBase = inputs[earliest]->streams[best.stream_index]->time_base;
                const int64_t bestTime = best.dts != AV_NOPTS_VALUE ? best.dts : best.pts;
                // Compares across time bases: 90000 in 1/90000 equals 48000 in 1/48000. On a tie
                // the earlier source stays ahead.
                if (av_compare_ts(time, base, bestTime, bestBase) < 0)
                    earliest = static_cast<int>(source);
            }
        }
        // All slots are empty, so every input has reached its end.
        if (earliest < 0)
            break;
        // Moving the packet out empties the slot, which `read` relies on to signal the end of the
        // input.
        PacketPtr packet = std::move(next[earliest]);
        const int target = mappings[earliest][static_cast<size_t>(packet->stream_index)];
        const AVRational from = inputs[earliest]->streams[packet->stream_index]->time_base;
        const AVRational to = outContext->streams[target]->time_base;
        av_packet_rescale_ts(packet.get(), from, to);
        // Converts the shift to output ticks: 2500000 microseconds in a 1/90000 time base become
        // 225000.
        const int64_t moved = av_rescale(shift, to.den, int64_t(AV_TIME_BASE) * to.num);
        // The "no timestamp" marker is itself a number; adding to it would make it look like a
        // real time.
        if (packet->pts != AV_NOPTS_VALUE)
            packet->pts += moved;
        if (packet->dts != AV_NOPTS_VALUE)
            packet->dts += moved;
        // Replaced only now, because the mapping and the source time base above are looked up by
        // the input's index.
        packet->stream_index = target;
        packet->pos = -1;
        // The muxer adds what its container needs (e.g. H.264 start codes, ADTS).
        result = av_interleaved_write_frame(outContext, packet.get());
        if (result < 0)
            return fail(error, MediaError::Code::Write, "cannot write " + output, result);
        // Only the source just written needs a new packet; the others still hold theirs.
        if (!read(static_cast<size_t>(earliest)))
            return fail(error, MediaError::Code::CannotOpen, "cannot read " + sources[earliest].url, result);
    }
    // Drains the interleaving queue before finishing the file; with fast start, the index is moved
    // to the front here.
    result = av_write_trailer(outContext);
    if (result < 0)
        return fail(error, MediaError::Code::Write, "cannot finish " + output, result);
    return true;
}

// Writes under a private name and moves the file into place when whole, so
// a failure leaves a file already at the output as it was.
bool remuxInto(const std::vector<RemuxSource>& sources, const std::string& output, const std::string& container,
    const RemuxOptions& options, MediaError* error)
{
    auto location = MediaAccess::resolveOutput(output, error);
    if (!location)
        return false;
    for (const auto& source : sources) {
        std::error_code same;
        // Recognises the same file under different spellings or links. When the output does not
        // exist yet, the call reports an error in `same` and returns false, so the copy goes
        // ahead.
        if (std::filesystem::equivalent(source.url, location->path, same))
            return fail(error, MediaError::Code::Write, "cannot remux " + source.url + " onto itself");
    }
    std::filesystem::path part = scratchPathFor(location->path);
    std::error_code ignored;
    if (copyStreams(sources, output, part.string(), container, options, error)) {
        std::error_code moved;
        std::filesystem::rename(part, location->path, moved);
        if (!moved)
            return true;
        std::filesystem::remove(part, ignored);
        return fail(error, MediaError::Code::Write, "cannot move " + output + " into place: " + moved.message());
    }
    // copyStreams has already filled `error`. The scratch file may not exist yet, so a failed
    // removal is ignored.
    std::filesystem::remove(part, ignored);
    return false;
}

} // namespace

bool remuxMedia(const std::string& input, const std::string& output, const std::string& container, MediaTime offset,
    MediaError* error)
{
    return remuxInto({{input, true, true}}, output, container, {offset, false}, error);
}

bool combineMedia(const std::string& videoInput, const std::string& audioInput, const std::string& output,
    const std::string& container, bool fastStart, MediaError* error)
{
    // The video source comes first, so its streams are numbered first and its packets win ties in
    // time.
    return remuxInto({{videoInput, false, true}, {audioInput, true, false}}, output, container,
        {MediaTime::zero(), fastStart}, error);
}

} // namespace kit
