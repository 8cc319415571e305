#include "kit/media/detail/AudioDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace kit::media_detail {

namespace {

// Packets that may fail to decode before the audio counts as damaged: a
// few, plus one in a hundred of those that decoded.
constexpr int64_t kBrokenPacketsTolerated = 3;

// How long before a seek target decoding starts. Lossy codecs overlap each
// frame with the one before (and MP3 reaches further back into earlier
// frames for its bits), so the first frames after a jump come out wrong;
// lossless ones decode each frame alone.
double prerollSeconds(const AVCodecContext* codec, const AVCodecParameters* parameters)
{
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(parameters->codec_id);
    if ((descriptor && (descriptor->props & AV_CODEC_PROP_LOSSLESS)) || codec->sample_rate <= 0)
        return 0;
    const int frameSize = codec->frame_size > 0 ? codec->frame_size : 1024;
    const int frames = parameters->codec_id == AV_CODEC_ID_MP3 ? 4 : 2;
    const int64_t samples = std::max<int64_t>({static_cast<int64_t>(frames) * frameSize, parameters->seek_preroll,
        parameters->initial_padding});
    return static_cast<double>(samples) / codec->sample_rate;
}

} // namespace

std::unique_ptr<AudioDecoder> AudioDecoder::open(const std::string& url, int sampleRate, int channels,
    MediaError& error, int streamIndex)
{
    std::unique_ptr<AudioDecoder> decoder(new AudioDecoder);
    decoder->m_ownFormat = openInput(url, error);
    if (!decoder->m_ownFormat || !decoder->setUp(decoder->m_ownFormat.get(), url, streamIndex, sampleRate, channels, error))
        return nullptr;
    return decoder;
}

std::unique_ptr<AudioDecoder> AudioDecoder::open(const std::shared_ptr<SharedAudioInput>& input, int sampleRate,
    int channels, MediaError& error, int streamIndex)
{
    std::unique_ptr<AudioDecoder> decoder(new AudioDecoder);
    const std::string url = input->format()->url ? input->format()->url : "the shared input";
    bool ready = false;
    // The stream's parameters are read under the input's lock, away from the other readers' reading.
    input->withFormat([&](AVFormatContext* format) {
        ready = decoder->setUp(format, url, streamIndex, sampleRate, channels, error);
    });
    if (!ready)
        return nullptr;
    decoder->m_shared = std::make_unique<SharedAudioInput::Reader>(input, decoder->m_stream->index);
    return decoder;
}

bool AudioDecoder::setUp(AVFormatContext* format, const std::string& url, int streamIndex, int sampleRate,
    int channels, MediaError& error)
{
    m_format = format;
    const AVCodec* codec = nullptr;
    int index = streamIndex >= 0 ? streamIndex : av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (index < 0 || index >= static_cast<int>(format->nb_streams)
        || format->streams[index]->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) {
        error = makeError(MediaError::Code::NoSuchTrack, "no audio track in " + url);
        return false;
    }
    AVStream* stream = format->streams[index];
    codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) {
        error = makeError(MediaError::Code::NotSupported, "no decoder for the audio of " + url);
        return false;
    }
    m_codec.reset(avcodec_alloc_context3(codec));
    avcodec_parameters_to_context(m_codec.get(), stream->codecpar);
    m_codec->pkt_timebase = stream->time_base;
    int result = avcodec_open2(m_codec.get(), codec, nullptr);
    if (result < 0) {
        error = makeError(MediaError::Code::Decode, "cannot decode the audio of " + url, result);
        return false;
    }
    for (unsigned i = 0; i < format->nb_streams; ++i)
        format->streams[i]->discard = static_cast<int>(i) == index ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    m_stream = stream;
    m_rate = sampleRate > 0 ? sampleRate : m_codec->sample_rate;
    m_channels = channels > 0 ? channels : m_codec->ch_layout.nb_channels;
    if (m_rate <= 0 || m_channels <= 0) {
        error = makeError(MediaError::Code::Decode, "audio of unknown format in " + url);
        return false;
    }
    m_preroll = prerollSeconds(m_codec.get(), stream->codecpar);
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        m_duration = stream->duration * av_q2d(stream->time_base);
        m_durationIndexed = format->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE;
    } else if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
        m_duration = static_cast<double>(format->duration) / AV_TIME_BASE;

    if (!convertFrom(m_codec->ch_layout, m_codec->sample_fmt, m_codec->sample_rate)) {
        error = makeError(MediaError::Code::Decode, "cannot convert the audio of " + url);
        return false;
    }
    return true;
}

int AudioDecoder::readPacket(AVPacket* packet, bool& atEnd)
{
    if (m_shared)
        return m_shared->read(packet, atEnd);
    const int result = av_read_frame(m_format, packet);
    AVIOContext* io = m_format->pb;
    atEnd = result == AVERROR_EOF || (result < 0 && io && avio_feof(io));
    return result;
}

bool AudioDecoder::convertFrom(const AVChannelLayout& layout, int format, int rate)
{
    AVChannelLayout outLayout {};
    av_channel_layout_default(&outLayout, m_channels);
    AVChannelLayout inLayout {}; // zeroed: copying into it first frees what it holds
    if (layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&inLayout, layout.nb_channels);
    else
        av_channel_layout_copy(&inLayout, &layout);
    SwrContext* resampler = nullptr;
    int result = swr_alloc_set_opts2(&resampler, &outLayout, AV_SAMPLE_FMT_FLT, m_rate, &inLayout,
        static_cast<AVSampleFormat>(format), rate, 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    m_resampler.reset(resampler);
    const bool ready = result >= 0 && resampler && swr_init(resampler) >= 0;
    m_inChannels = ready ? layout.nb_channels : 0; // no frame matches a resampler that failed
    m_inFormat = format;
    m_inRate = rate;
    return ready;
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
    if (target == 0 && !m_readAny)
        return true; // nothing read yet: the decoder stands at the start
    double origin = streamSeconds(m_format, m_stream, 0);
    // From before the start, the demuxer lands on the first packet (with its priming to drop).
    double from = seconds - m_preroll;
    int64_t timestamp = static_cast<int64_t>(std::floor((from - origin) / av_q2d(m_stream->time_base)));
    const int stream = m_stream->index;
    auto seekCalls = [timestamp, stream, from](AVFormatContext* format) {
        int result = avformat_seek_file(format, stream, INT64_MIN, timestamp, timestamp, 0);
        if (result < 0)
            result = av_seek_frame(format, stream, timestamp, AVSEEK_FLAG_BACKWARD);
        if (result < 0 && from <= 0)
            result = avformat_seek_file(format, -1, INT64_MIN, 0, 0, 0);
        return result;
    };
    const int result = m_shared ? m_shared->seek(seekCalls) : seekCalls(m_format);
    avcodec_flush_buffers(m_codec.get());
    swr_init(m_resampler.get());
    m_pending.clear();
    m_pendingOffset = 0;
    m_silence = 0;
    m_endOfInput = false;
    m_flushed = false;
    m_timed = false;
    m_skipUntil = target;
    m_position = target;
    return result >= 0;
}

void AudioDecoder::placeFirstSamples(const AVFrame* frame)
{
    int64_t pts = frame->best_effort_timestamp;
    int64_t start = pts == AV_NOPTS_VALUE
        ? m_position
        : static_cast<int64_t>(std::llround(streamSeconds(m_format, m_stream, pts) * m_rate));
    m_timed = true;
    if (m_skipUntil < 0) {
        // Reading from the start: a source that begins late gets leading
        // silence, counted rather than held (the length is the file's word).
        if (start > 0 && m_position == 0)
            m_silence = start;
        m_position = 0;
        return;
    }
    m_position = start;
}

int AudioDecoder::samplesOfFrame(const AVFrame* frame) const
{
    // A coder of whole frames pads the last one; the container ends the
    // sound inside it by the length of its packet (the decoder has already
    // dropped the priming and any padding given as side data). Only a
    // packet length that counts whole samples is taken at its word: on a
    // coarser clock (milliseconds) every frame would seem short.
    const AVRational base = m_stream->time_base;
    const int64_t duration = frame->pkt_duration;
    if (duration <= 0 || frame->sample_rate <= 0 || base.num <= 0 || base.den <= 0)
        return frame->nb_samples;
    const int64_t scaled = duration * frame->sample_rate * base.num;
    if (scaled % base.den != 0)
        return frame->nb_samples;
    return static_cast<int>(std::min<int64_t>(frame->nb_samples, scaled / base.den));
}

bool AudioDecoder::tolerateBrokenPacket(int result, MediaError* error)
{
    ++m_brokenPackets;
    if (m_brokenPackets <= kBrokenPacketsTolerated + m_goodPackets / 100)
        return true;
    if (error)
        *error = makeError(MediaError::Code::Decode, "the audio is damaged: " + errorText(result), result);
    return false;
}

bool AudioDecoder::decodeMore(MediaError* error)
{
    AVFrame* frame = m_frame.get();
    AVPacket* packet = m_packet.get();
    if (!frame || !packet) {
        if (error)
            *error = makeError(MediaError::Code::Decode, "no memory for decoding", AVERROR(ENOMEM));
        return false;
    }
    while (true) {
        int result = avcodec_receive_frame(m_codec.get(), frame);
        if (result == 0 && (frame->ch_layout.nb_channels != m_inChannels || frame->format != m_inFormat
                || frame->sample_rate != m_inRate)) {
            // The stream changed its layout, format or rate: the resampler
            // follows, or the frame is dropped as broken.
            if (frame->ch_layout.nb_channels <= 0 || frame->sample_rate <= 0
                || !convertFrom(frame->ch_layout, frame->format, frame->sample_rate)) {
                av_frame_unref(frame);
                if (!tolerateBrokenPacket(AVERROR_INVALIDDATA, error))
                    return false;
                continue;
            }
        }
        if (result == 0) {
            // Converted straight onto the end of the pending samples (whose
            // room stays between frames), not through a buffer of its own.
            const int inCount = samplesOfFrame(frame);
            int outCount = std::max(0, swr_get_out_samples(m_resampler.get(), inCount));
            const size_t before = m_pending.size();
            m_pending.resize(before + static_cast<size_t>(outCount) * m_channels);
            uint8_t* outPlanes[1] = {reinterpret_cast<uint8_t*>(m_pending.data() + before)};
            int made = swr_convert(m_resampler.get(), outPlanes, outCount,
                const_cast<const uint8_t**>(frame->extended_data), inCount);
            if (made < 0)
                made = 0;
            m_pending.resize(before + static_cast<size_t>(made) * m_channels);
            // The first frame after opening or seeking places the samples on
            // the timeline; later frames follow on sample by sample.
            if (!m_timed)
                placeFirstSamples(frame);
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
                        // The seek landed late: silence fills the gap.
                        m_silence = m_position - m_skipUntil;
                        m_position = m_skipUntil;
                    }
                    m_skipUntil = -1;
                }
            }
            av_frame_unref(frame);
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
        bool atEnd = false;
        result = readPacket(packet, atEnd);
        if (result == AVERROR(EAGAIN))
            continue;
        if (result < 0) {
            if (!atEnd && tolerateBrokenPacket(result, error))
                continue; // a damaged stretch the demuxer may read past
            if (!atEnd)
                return false;
            m_endOfInput = true;
            avcodec_send_packet(m_codec.get(), nullptr);
            continue;
        }
        m_readAny = true;
        if (packet->stream_index == m_stream->index) {
            int sent = avcodec_send_packet(m_codec.get(), packet);
            if (sent == AVERROR(ENOMEM)) {
                av_packet_unref(packet);
                if (error)
                    *error = makeError(MediaError::Code::Decode, "cannot decode audio", sent);
                return false;
            }
            if (sent < 0 && sent != AVERROR(EAGAIN)) {
                if (!tolerateBrokenPacket(sent, error)) {
                    av_packet_unref(packet);
                    return false;
                }
            } else {
                ++m_goodPackets;
            }
        }
        av_packet_unref(packet);
    }
}

int AudioDecoder::read(float* out, int frames, MediaError* error)
{
    int done = 0;
    while (done < frames) {
        if (m_silence > 0) {
            int take = static_cast<int>(std::min<int64_t>(m_silence, frames - done));
            std::fill_n(out + static_cast<size_t>(done) * m_channels, static_cast<size_t>(take) * m_channels, 0.0f);
            m_silence -= take;
            done += take;
            m_position += take;
            continue;
        }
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
    if (done == 0) {
        if (auto early = endedEarly()) {
            if (error)
                *error = *early;
            return -1;
        }
    }
    return done;
}

std::optional<MediaError> AudioDecoder::endedEarly() const
{
    // A container's length may run past the last decoded sample by its
    // encoder's padding and rounding; more than this is sound that is missing.
    constexpr double kShortfallTolerated = 0.5;
    if (!m_flushed || !m_durationIndexed || m_pending.size() > m_pendingOffset)
        return std::nullopt;
    const double reached = static_cast<double>(m_position) / m_rate;
    if (reached >= m_duration - kShortfallTolerated)
        return std::nullopt;
    char text[128];
    std::snprintf(text, sizeof text, "the audio ends early, at %.2f s of %.2f s", reached, m_duration);
    return makeError(MediaError::Code::Decode, text);
}

} // namespace kit::media_detail
