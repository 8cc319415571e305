/*
 * Encodes a stretch of audio with an encoder of its own and gathers the wanted packets in memory
 * for writing later. StretchPlan sets the cuts; encodeAudioStretch() pulls float samples one
 * encoder frame at a time, converts and sends them, and drains the encoder into a PacketRun after
 * each. PacketRun::forEach() then replays the packets in the order they arrived. The model encoder
 * is only read, so calls can run side by side if each has its own PacketRun and sample source.
 */
#include "kit/media/detail/AudioChunkEncoder.h"

#include <algorithm>
#include <cstring>

namespace kit::media_detail {

namespace {

// Bytes of each block of a PacketRun: a few hundred AAC packets.
constexpr size_t kRunBlock = 256 * 1024;

bool receivePackets(AVCodecContext* codec, const AudioChunk& chunk, PacketRun& packets, MediaError& error)
{
    while (true) {
        auto packet = makePacket();
        int result = avcodec_receive_packet(codec, packet.get());
        // EAGAIN means the encoder wants more input, EOF that it is fully flushed; both end the
        // drain normally.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return true;
        if (result < 0) {
            error = makeError(MediaError::Code::Encode, "cannot encode audio", result);
            return false;
        }
        // The upper bound is exclusive: where one stretch's keepUntil is the next one's keepFrom,
        // a packet exactly on the seam is kept once, by the later stretch.
        if (packet->pts >= chunk.keepFrom && packet->pts < chunk.keepUntil)
            packets.append(std::move(packet));
    }
}

// Up to a whole number of encoder frames.
int64_t wholeFrames(int64_t frames) { return (frames + 1023) / 1024 * 1024; }

} // namespace

StretchPlan::StretchPlan(int64_t frames, int64_t count)
    : m_frames(std::max<int64_t>(0, frames))
{
    // One stretch holds everything unless a split follows; a track no longer than the priming
    // isn't split.
    m_first = m_size = m_frames;
    if (count <= 1 || m_frames <= kChunkLeadFrames)
        return;
    // What each stretch encodes: the first its own samples, the others their priming too.
    const int64_t work = (m_frames + (count - 1) * kChunkLeadFrames + count - 1) / count;
    // For 1,000,000 frames and count 4, `work` is 446,608, rounded up to 447,488 for the first
    // stretch. The other 552,512 go in steps of 184,320, which with priming cost 446,464 each.
    m_first = std::min(m_frames, wholeFrames(work));
    const int64_t rest = m_frames - m_first;
    if (rest <= 0)
        return;
    m_size = wholeFrames((rest + count - 2) / (count - 1));
    // Rounding up can leave fewer stretches than asked: with 3,000 frames left and count 8, the
    // size is 1,024 and the total is four.
    m_count = 1 + (rest + m_size - 1) / m_size;
}

int64_t StretchPlan::start(int64_t index) const
{
    return index <= 0 ? 0 : std::min(m_frames, m_first + (index - 1) * m_size);
}

int64_t StretchPlan::stop(int64_t index) const { return index + 1 >= m_count ? m_frames : start(index + 1); }

void PacketRun::append(PacketPtr packet)
{
    Entry entry {packet->pts, packet->dts, packet->duration, packet->size, packet->flags};
    // Side data and empty packets don't fit the plain byte layout, so such a packet keeps its
    // AVPacket.
    if (packet->side_data_elems > 0 || packet->size <= 0) {
        entry.whole = static_cast<int>(m_whole.size());
        m_whole.push_back(std::move(packet));
        m_entries.push_back(entry);
        return;
    }
    const auto size = static_cast<size_t>(packet->size);
    // A packet never straddles two blocks; the unused tail is left. Blocks are never resized, so
    // the `bytes` pointers stay valid when m_blocks itself grows.
    if (m_blocks.empty() || m_blockUsed + size > m_blockSize) {
        // A packet larger than kRunBlock gets a block of its own size.
        m_blockSize = std::max(kRunBlock, size);
        m_blocks.push_back(std::make_unique_for_overwrite<uint8_t[]>(m_blockSize));
        m_blockUsed = 0;
    }
    entry.bytes = m_blocks.back().get() + m_blockUsed;
    std::memcpy(entry.bytes, packet->data, size);
    m_blockUsed += size;
    m_entries.push_back(entry);
}

bool PacketRun::forEach(const std::function<bool(AVPacket*)>& write) const
{
    PacketPtr packet = makePacket();
    for (const Entry& entry : m_entries) {
        if (entry.whole >= 0) {
            // Handed over as it is; the writer takes its reference.
            if (!write(m_whole[static_cast<size_t>(entry.whole)].get()))
                return false;
            continue;
        }
        // Not reference-counted: the muxer copies what it keeps.
        av_packet_unref(packet.get());
        // Refilled from the entry each round, so a callback may rescale these times without
        // altering the run. Packets kept whole are passed themselves, and changes to those last.
        packet->data = entry.bytes;
        packet->size = entry.size;
        packet->pts = entry.pts;
        packet->dts = entry.dts;
        packet->duration = entry.duration;
        packet->flags = entry.flags;
        if (!write(packet.get()))
            return false;
    }
    return true;
}

void PacketRun::clear()
{
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_blocks.clear();
    // Zero sizes go with the empty block list, so the run can be filled again.
    m_blockUsed = m_blockSize = 0;
    m_whole.clear();
}

bool encodeAudioChunk(const AVCodecContext& model, const AudioChunk& chunk, PacketRun& packets, MediaError& error)
{
    const int channels = model.ch_layout.nb_channels;
    int64_t offset = 0;
    return encodeAudioStretch(model, chunk,
        [&](int frames, MediaError&) {
            // Samples are interleaved, so 1,024 stereo frames advance the pointer by 2,048 floats.
            const float* samples = chunk.samples + offset * channels;
            offset += frames;
            return samples;
        },
        packets, error);
}

bool encodeAudioStretch(const AVCodecContext& model, const AudioChunk& chunk, const StretchSamples& next,
    PacketRun& packets, MediaError& error)
{
    CodecContextPtr codec(avcodec_alloc_context3(model.codec));
    AVCodecContext* c = codec.get();
    // Only the settings copied here reach the new encoder; another one set on the model needs its
    // own line.
    c->sample_fmt = model.sample_fmt;
    c->sample_rate = model.sample_rate;
    av_channel_layout_copy(&c->ch_layout, &model.ch_layout);
    c->bit_rate = model.bit_rate;
    // Ticks of one sample let packet times be compared directly with keepFrom and keepUntil.
    c->time_base = AVRational {1, model.sample_rate};
    int result = avcodec_open2(c, model.codec, nullptr);
    if (result < 0) {
        error = makeError(MediaError::Code::Encode, "cannot start the audio encoder", result);
        return false;
    }
    SwrContext* converter = nullptr;
    // Rate and layout are equal on both sides, so only the sample format changes and `count`
    // frames in give `count` out.
    result = swr_alloc_set_opts2(&converter, &c->ch_layout, c->sample_fmt, c->sample_rate, &c->ch_layout,
        AV_SAMPLE_FMT_FLT, c->sample_rate, 0, nullptr);
    SwrPtr converterOwner(converter);
    if (result < 0 || swr_init(converter) < 0) {
        error = makeError(MediaError::Code::Encode, "cannot convert audio for the encoder", result);
        return false;
    }
    // An encoder without a fixed frame size reports 0.
    const int frameSize = c->frame_size > 0 ? c->frame_size : 1024;
    auto frame = makeFrame();
    for (int64_t offset = 0; offset < chunk.frames; offset += frameSize) {
        // The last frame may be short: 2,500 frames at size 1,024 go in as 1,024, 1,024 and 452.
        int count = static_cast<int>(std::min<int64_t>(frameSize, chunk.frames - offset));
        av_frame_unref(frame.get());
        frame->format = c->sample_fmt;
        frame->sample_rate = c->sample_rate;
        av_channel_layout_copy(&frame->ch_layout, &c->ch_layout);
        frame->nb_samples = count;
        // A new buffer each round, since the encoder may still hold a reference to the last one.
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
        // Times count from the track's start, not the stretch's, so packets from different
        // stretches line up.
        frame->pts = chunk.firstFrame + offset;
        result = avcodec_send_frame(c, frame.get());
        if (result < 0) {
            error = makeError(MediaError::Code::Encode, "cannot encode audio", result);
            return false;
        }
        // Draining after every frame keeps the encoder ready to accept the next one.
        if (!receivePackets(c, chunk, packets, error))
            return false;
    }
    // The null frame starts the flush, releasing packets the encoder still holds back; the last
    // drain collects them.
    avcodec_send_frame(c, nullptr);
    return receivePackets(c, chunk, packets, error);
}

} // namespace kit::media_detail
