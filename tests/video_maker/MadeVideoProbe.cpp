/*
 * Opens a media file, picks one video and one audio stream, and decodes both in a single pass over
 * the packets. Each packet goes to its own stream's decoder, and takeProbeFrames empties that
 * decoder into the shared result before the next packet is read. After the last packet both
 * decoders are flushed, then the picture times are sorted.
 */
#include "MadeVideoProbe.h"

#include "kit/media/detail/FFmpeg.h"

#include <algorithm>
#include <cmath>

using namespace kit::media_detail;

namespace {

kit::media_detail::CodecContextPtr openProbeDecoder(const AVStream* stream)
{
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return nullptr;
    CodecContextPtr context(avcodec_alloc_context3(codec));
    avcodec_parameters_to_context(context.get(), stream->codecpar);
    // The decoder needs the stream's time base to interpret the timestamps on the packets it is
    // sent.
    context->pkt_timebase = stream->time_base;
    if (avcodec_open2(context.get(), codec, nullptr) < 0)
        return nullptr;
    return context;
}

// Receives until the decoder wants more input or has ended, so it has room for the next packet.
// The totals in probe build up across calls.
void takeProbeFrames(AVCodecContext* decoder, const AVStream* stream, bool video, MadeVideoProbe& probe)
{
    auto frame = makeFrame();
    while (avcodec_receive_frame(decoder, frame.get()) == 0) {
        if (video) {
            probe.frameTimes.push_back(frame->best_effort_timestamp * av_q2d(stream->time_base));
        } else {
            // nb_samples counts one channel, so stereo is not counted twice: 1024 samples at 44100
            // Hz add about 0.023 s.
            probe.audioSeconds += static_cast<double>(frame->nb_samples) / frame->sample_rate;
            // Planar float keeps each channel in its own plane, hence one pointer per channel.
            // Frames in another format leave peak as it was.
            if (frame->format == AV_SAMPLE_FMT_FLTP)
                for (int c = 0; c < frame->ch_layout.nb_channels; ++c)
                    for (int i = 0; i < frame->nb_samples; ++i)
                        probe.peak = std::max(probe.peak,
                            std::fabs(static_cast<double>(reinterpret_cast<float*>(frame->extended_data[c])[i])));
        }
        av_frame_unref(frame.get());
    }
}

} // namespace

MadeVideoProbe probeMadeVideo(const std::filesystem::path& file)
{
    MadeVideoProbe probe;
    kit::MediaError error;
    auto format = openInput(file.string(), error);
    // A file that does not open returns the defaults, with opened still false.
    if (!format)
        return probe;
    probe.opened = true;
    int videoIndex = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    int audioIndex = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    probe.hasAudio = audioIndex >= 0;
    CodecContextPtr video = videoIndex >= 0 ? openProbeDecoder(format->streams[videoIndex]) : nullptr;
    CodecContextPtr audio = audioIndex >= 0 ? openProbeDecoder(format->streams[audioIndex]) : nullptr;
    auto packet = makePacket();
    while (av_read_frame(format.get(), packet.get()) >= 0) {
        bool isVideo = packet->stream_index == videoIndex && video;
        bool isAudio = packet->stream_index == audioIndex && audio;
        if (isVideo || isAudio) {
            AVCodecContext* decoder = isVideo ? video.get() : audio.get();
            avcodec_send_packet(decoder, packet.get());
            takeProbeFrames(decoder, format->streams[packet->stream_index], isVideo, probe);
        }
        av_packet_unref(packet.get());
    }
    if (video) {
        // A null packet starts draining: decoders may hold back frames, and without this the last
        // pictures would be missing from the result.
        avcodec_send_packet(video.get(), nullptr);
        takeProbeFrames(video.get(), format->streams[videoIndex], true, probe);
    }
    if (audio) {
        avcodec_send_packet(audio.get(), nullptr);
        takeProbeFrames(audio.get(), format->streams[audioIndex], false, probe);
    }
    std::sort(probe.frameTimes.begin(), probe.frameTimes.end());
    return probe;
}
