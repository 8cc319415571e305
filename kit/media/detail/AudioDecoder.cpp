#include "kit/media/detail/AudioDecoder.h"

#include <cmath>
#include <cstring>

namespace kit::media_detail {

std::unique_ptr<AudioDecoder> AudioDecoder::open(const std::string& url, int sampleRate, int channels,
    MediaError& error, int streamIndex)
{
    std::unique_ptr<AudioDecoder> decoder(new AudioDecoder);
    decoder->m_format = openInput(url, error);
    if (!decoder->m_format)
        return nullptr;
    AVFormatContext* format = decoder->m_format.get();
    const AVCodec* codec = nullptr;
    int index = streamIndex >= 0 ? streamIndex : av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (index < 0 || index >= static_cast<int>(format->nb_streams)
        || format->streams[index]->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) {
        error = makeError(MediaError::Code::NoSuchTrack, "no audio track in " + url);
        return nullptr;
    }
    AVStream* stream = format->streams[index];
    codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) {
        error = makeError(MediaError::Code::NotSupported, "no decoder for the audio of " + url);
        return nullptr;
    }
    decoder->m_codec.reset(avcodec_alloc_context3(codec));
    avcodec_parameters_to_context(decoder->m_codec.get(), stream->codecpar);
    decoder->m_codec->pkt_timebase = stream->time_base;
    int result = avcodec_open2(decoder->m_codec.get(), codec, nullptr);
    if (result < 0) {
        error = makeError(MediaError::Code::Decode, "cannot decode the audio of " + url, result);
        return nullptr;
    }
    for (unsigned i = 0; i < format->nb_streams; ++i)
        format->streams[i]->discard = static_cast<int>(i) == index ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    decoder->m_stream = stream;
    decoder->m_rate = sampleRate > 0 ? sampleRate : decoder->m_codec->sample_rate;
    decoder->m_channels = channels > 0 ? channels : decoder->m_codec->ch_layout.nb_channels;
    if (decoder->m_rate <= 0 || decoder->m_channels <= 0) {
        error = makeError(MediaError::Code::Decode, "audio of unknown format in " + url);
        return nullptr;
    }
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        decoder->m_duration = stream->duration * av_q2d(stream->time_base);
    else if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
        decoder->m_duration = static_cast<double>(format->duration) / AV_TIME_BASE;

    AVChannelLayout outLayout {};
    av_channel_layout_default(&outLayout, decoder->m_channels);
    AVChannelLayout inLayout {}; // zeroed: copying into it first frees what it holds
    if (decoder->m_codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&inLayout, decoder->m_codec->ch_layout.nb_channels);
    else
        av_channel_layout_copy(&inLayout, &decoder->m_codec->ch_layout);
    SwrContext* resampler = nullptr;
    result = swr_alloc_set_opts2(&resampler, &outLayout, AV_SAMPLE_FMT_FLT, decoder->m_rate, &inLayout,
        decoder->m_codec->sample_fmt, decoder->m_codec->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    decoder->m_resampler.reset(resampler);
    if (result < 0 || swr_init(resampler) < 0) {
        error = makeError(MediaError::Code::Decode, "cannot convert the audio of " + url, result);
        return nullptr;
    }
    return decoder;
}

int64_t AudioDecoder::bitRate() const
{
    return m_codec->bit_rate > 0 ? m_codec->bit_rate : m_stream->codecpar->bit_rate;
}

int64_t AudioDecoder::lengthInFrames() const
{
    return static_cast<int64_t>(std::llround(m_duration * m_rate));
}

bool AudioDecoder::seek(double seconds)
{
    seconds = std::max(0.0, seconds);
    int64_t target = static_cast<int64_t>(std::llround(seconds * m_rate));
    double origin = streamSeconds(m_format.get(), m_stream, 0);
    int64_t timestamp = static_cast<int64_t>((seconds - origin) / av_q2d(m_stream->time_base));
    int result = avformat_seek_file(m_format.get(), m_stream->index, INT64_MIN, timestamp, timestamp, 0);
    if (result < 0)
        result = av_seek_frame(m_format.get(), m_stream->index, timestamp, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(m_codec.get());
    swr_init(m_resampler.get());
    m_pending.clear();
    m_pendingOffset = 0;
    m_endOfInput = false;
    m_flushed = false;
    m_timed = false;
    m_skipUntil = target;
    m_position = target;
    return result >= 0;
}

bool AudioDecoder::decodeMore(MediaError* error)
{
    auto frame = makeFrame();
    auto packet = makePacket();
    while (true) {
        int result = avcodec_receive_frame(m_codec.get(), frame.get());
        if (result == 0) {
            // Converted straight onto the end of the pending samples (whose
            // room stays between frames), not through a buffer of its own.
            int outCount = std::max(0, swr_get_out_samples(m_resampler.get(), frame->nb_samples));
            const size_t before = m_pending.size();
            m_pending.resize(before + static_cast<size_t>(outCount) * m_channels);
            uint8_t* outPlanes[1] = {reinterpret_cast<uint8_t*>(m_pending.data() + before)};
            int made = swr_convert(m_resampler.get(), outPlanes, outCount,
                const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
            if (made < 0)
                made = 0;
            m_pending.resize(before + static_cast<size_t>(made) * m_channels);
            // The first frame after opening or seeking places the samples on
            // the timeline; later frames follow on sample by sample.
            if (!m_timed) {
                int64_t pts = frame->best_effort_timestamp;
                int64_t start = pts == AV_NOPTS_VALUE
                    ? m_position
                    : static_cast<int64_t>(std::llround(streamSeconds(m_format.get(), m_stream, pts) * m_rate));
                if (m_skipUntil < 0) {
                    // Reading from the start: a source that begins late gets leading silence.
                    if (start > 0 && m_position == 0)
                        m_pending.insert(m_pending.begin() + static_cast<std::ptrdiff_t>(before),
                            static_cast<size_t>(start) * m_channels, 0.0f);
                    m_position = 0;
                } else {
                    m_position = start;
                }
                m_timed = true;
            }
            if (m_skipUntil >= 0) {
                int64_t pendingFrames = static_cast<int64_t>((m_pending.size() - m_pendingOffset) / m_channels);
                if (m_position + pendingFrames <= m_skipUntil) {
                    m_position += pendingFrames;
                    m_pending.clear();
                    m_pendingOffset = 0;
                } else {
                    if (m_position < m_skipUntil) {
                        m_pendingOffset += static_cast<size_t>(m_skipUntil - m_position) * m_channels;
                        m_position = m_skipUntil;
                    } else if (m_position > m_skipUntil) {
                        // The seek landed late: fill the gap with silence.
                        m_pending.insert(m_pending.begin() + static_cast<std::ptrdiff_t>(m_pendingOffset),
                            static_cast<size_t>(m_position - m_skipUntil) * m_channels, 0.0f);
                        m_position = m_skipUntil;
                    }
                    m_skipUntil = -1;
                }
            }
            av_frame_unref(frame.get());
            if (m_pending.size() > m_pendingOffset)
                return true;
            continue;
        }
        if (result == AVERROR_EOF) {
            m_flushed = true;
            return false;
        }
        if (result != AVERROR(EAGAIN)) {
            if (error)
                *error = makeError(MediaError::Code::Decode, "cannot decode audio", result);
            return false;
        }
        if (m_endOfInput) {
            m_flushed = true;
            return false;
        }
        result = av_read_frame(m_format.get(), packet.get());
        if (result < 0) {
            m_endOfInput = true;
            avcodec_send_packet(m_codec.get(), nullptr);
            continue;
        }
        if (packet->stream_index == m_stream->index) {
            int sent = avcodec_send_packet(m_codec.get(), packet.get());
            if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA) {
                av_packet_unref(packet.get());
                if (error)
                    *error = makeError(MediaError::Code::Decode, "cannot decode audio", sent);
                return false;
            }
        }
        av_packet_unref(packet.get());
    }
}

int AudioDecoder::read(float* out, int frames, MediaError* error)
{
    int done = 0;
    while (done < frames) {
        size_t available = (m_pending.size() - m_pendingOffset) / m_channels;
        if (available == 0) {
            m_pending.clear();
            m_pendingOffset = 0;
            if (m_flushed)
                break;
            MediaError decodeError;
            if (!decodeMore(&decodeError)) {
                if (decodeError.code != MediaError::Code::Unknown) {
                    if (error)
                        *error = decodeError;
                    return done > 0 ? done : -1;
                }
                if (m_pending.size() <= m_pendingOffset)
                    break;
            }
            continue;
        }
        size_t take = std::min<size_t>(available, static_cast<size_t>(frames - done));
        std::memcpy(out + static_cast<size_t>(done) * m_channels, m_pending.data() + m_pendingOffset,
            take * m_channels * sizeof(float));
        m_pendingOffset += take * m_channels;
        done += static_cast<int>(take);
        m_position += static_cast<int64_t>(take);
    }
    return done;
}

} // namespace kit::media_detail
