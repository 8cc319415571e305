#include "kit/media/detail/AudioChunkEncoder.h"

namespace kit::media_detail {

namespace {

bool receivePackets(AVCodecContext* codec, const AudioChunk& chunk, std::vector<PacketPtr>& packets, MediaError& error)
{
    while (true) {
        auto packet = makePacket();
        int result = avcodec_receive_packet(codec, packet.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return true;
        if (result < 0) {
            error = makeError(MediaError::Code::Encode, "cannot encode audio", result);
            return false;
        }
        if (packet->pts >= chunk.keepFrom && packet->pts < chunk.keepUntil)
            packets.push_back(std::move(packet));
    }
}

} // namespace

bool encodeAudioChunk(const AVCodecContext& model, const AudioChunk& chunk, std::vector<PacketPtr>& packets, MediaError& error)
{
    const int channels = model.ch_layout.nb_channels;
    int64_t offset = 0;
    return encodeAudioStretch(model, chunk,
        [&](int frames, MediaError&) {
            const float* samples = chunk.samples + offset * channels;
            offset += frames;
            return samples;
        },
        packets, error);
}

bool encodeAudioStretch(const AVCodecContext& model, const AudioChunk& chunk, const StretchSamples& next,
    std::vector<PacketPtr>& packets, MediaError& error)
{
    CodecContextPtr codec(avcodec_alloc_context3(model.codec));
    AVCodecContext* c = codec.get();
    c->sample_fmt = model.sample_fmt;
    c->sample_rate = model.sample_rate;
    av_channel_layout_copy(&c->ch_layout, &model.ch_layout);
    c->bit_rate = model.bit_rate;
    c->time_base = AVRational {1, model.sample_rate};
    int result = avcodec_open2(c, model.codec, nullptr);
    if (result < 0) {
        error = makeError(MediaError::Code::Encode, "cannot start the audio encoder", result);
        return false;
    }
    SwrContext* converter = nullptr;
    result = swr_alloc_set_opts2(&converter, &c->ch_layout, c->sample_fmt, c->sample_rate, &c->ch_layout,
        AV_SAMPLE_FMT_FLT, c->sample_rate, 0, nullptr);
    SwrPtr converterOwner(converter);
    if (result < 0 || swr_init(converter) < 0) {
        error = makeError(MediaError::Code::Encode, "cannot convert audio for the encoder", result);
        return false;
    }
    const int frameSize = c->frame_size > 0 ? c->frame_size : 1024;
    auto frame = makeFrame();
    for (int64_t offset = 0; offset < chunk.frames; offset += frameSize) {
        int count = static_cast<int>(std::min<int64_t>(frameSize, chunk.frames - offset));
        av_frame_unref(frame.get());
        frame->format = c->sample_fmt;
        frame->sample_rate = c->sample_rate;
        av_channel_layout_copy(&frame->ch_layout, &c->ch_layout);
        frame->nb_samples = count;
        if (av_frame_get_buffer(frame.get(), 0) < 0) {
            error = makeError(MediaError::Code::Encode, "no memory for an audio frame");
            return false;
        }
        const float* samples = next(count, error);
        if (!samples)
            return false;
        const uint8_t* source[1] = {reinterpret_cast<const uint8_t*>(samples)};
        if (swr_convert(converter, frame->extended_data, count, source, count) < 0) {
            error = makeError(MediaError::Code::Encode, "cannot convert audio for the encoder");
            return false;
        }
        frame->pts = chunk.firstFrame + offset;
        result = avcodec_send_frame(c, frame.get());
        if (result < 0) {
            error = makeError(MediaError::Code::Encode, "cannot encode audio", result);
            return false;
        }
        if (!receivePackets(c, chunk, packets, error))
            return false;
    }
    avcodec_send_frame(c, nullptr);
    return receivePackets(c, chunk, packets, error);
}

} // namespace kit::media_detail
