/*
 * Demuxes one file with FFmpeg, decodes one video stream of it and scales the pictures into BGRA
 * memory. open() must succeed first, since the other methods use the format, codec and stream it
 * sets. next() then pulls frames, feeding the codec packets until a picture comes out, and seek()
 * moves the read position and resets the codec so that next() goes on from there. The end-of-input
 * flag links the two: next() sets it when reading stops and seek() clears it.
 */
#include "kit/media/detail/VideoDecoder.h"

namespace kit::media_detail {

std::unique_ptr<VideoDecoder> VideoDecoder::open(const std::string& url, MediaError& error, int streamIndex)
{
    std::unique_ptr<VideoDecoder> decoder(new VideoDecoder);
    decoder->m_format = openInput(url, error);
    if (!decoder->m_format)
        return nullptr;
    AVFormatContext* format = decoder->m_format.get();
    int index = streamIndex >= 0 ? streamIndex : av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // An index given by the caller passes the same tests as one found here: in range, a video
    // stream, and not a cover picture attached to an audio file.
    if (index < 0 || index >= static_cast<int>(format->nb_streams)
        || format->streams[index]->codecpar->codec_type != AVMEDIA_TYPE_VIDEO
        || (format->streams[index]->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
        error = makeError(MediaError::Code::NoSuchTrack, "no video track in " + url);
        return nullptr;
    }
    AVStream* stream = format->streams[index];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) {
        error = makeError(MediaError::Code::NotSupported, "no decoder for the video of " + url);
        return nullptr;
    }
    decoder->m_codec.reset(avcodec_alloc_context3(codec));
    avcodec_parameters_to_context(decoder->m_codec.get(), stream->codecpar);
    decoder->m_codec->pkt_timebase = stream->time_base;
    // Zero lets FFmpeg choose the number of decoding threads.
    decoder->m_codec->thread_count = 0;
    int result = avcodec_open2(decoder->m_codec.get(), codec, nullptr);
    if (result < 0) {
        error = makeError(MediaError::Code::Decode, "cannot decode the video of " + url, result);
        return nullptr;
    }
    // Packets of discarded streams are dropped in the demuxer, so next() spends no time on audio
    // or subtitles.
    for (unsigned i = 0; i < format->nb_streams; ++i)
        format->streams[i]->discard = static_cast<int>(i) == index ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    decoder->m_stream = stream;
    // The stream's own length counts in its time base (900000 at 1/90000 is 10 s), the container's
    // in AV_TIME_BASE units. With neither, the duration stays 0.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        decoder->m_duration = stream->duration * av_q2d(stream->time_base);
    else if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
        decoder->m_duration = static_cast<double>(format->duration) / AV_TIME_BASE;
    return decoder;
}

double VideoDecoder::frameRate() const
{
    // Falls back to r_frame_rate when no average is known. 30000/1001 gives about 29.97, and 0
    // means the rate is unknown.
    AVRational rate = m_stream->avg_frame_rate.num > 0 ? m_stream->avg_frame_rate : m_stream->r_frame_rate;
    return rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
}

bool VideoDecoder::seek(double seconds)
{
    // The time of timestamp 0 is the offset between the stream's clock and the file's. If it is
    // -1.4 s at a time base of 1/90000, seeking to 10 s asks for 11.4 * 90000 = 1026000.
    double origin = streamSeconds(m_format.get(), m_stream, 0);
    int64_t timestamp = static_cast<int64_t>((std::max(0.0, seconds) - origin) / av_q2d(m_stream->time_base));
    int result = avformat_seek_file(m_format.get(), m_stream->index, INT64_MIN, timestamp, timestamp, 0);
    if (result < 0)
        result = av_seek_frame(m_format.get(), m_stream->index, timestamp, AVSEEK_FLAG_BACKWARD);
    // Drops pictures buffered from the old position and ends draining; without it a decoder that
    // had reached the end would take no more packets.
    avcodec_flush_buffers(m_codec.get());
    m_endOfInput = false;
    return result >= 0;
}

std::optional<VideoDecoder::Frame> VideoDecoder::next(MediaError* error)
{
    auto packet = makePacket();
    auto picture = makeFrame();
    while (true) {
        int result = avcodec_receive_frame(m_codec.get(), picture.get());
        if (result == 0) {
            Frame frame;
            int64_t pts = picture->best_effort_timestamp;
            frame.time = pts == AV_NOPTS_VALUE ? 0 : streamSeconds(m_format.get(), m_stream, pts);
            frame.duration = picture->pkt_duration > 0 ? picture->pkt_duration * av_q2d(m_stream->time_base) : 0;
            frame.picture = std::move(picture);
            return frame;
        }
        if (result == AVERROR_EOF)
            return std::nullopt;
        if (result != AVERROR(EAGAIN)) {
            if (error)
                *error = makeError(MediaError::Code::Decode, "cannot decode video", result);
            return std::nullopt;
        }
        // The codec wants more input and there is none left.
        if (m_endOfInput)
            return std::nullopt;
        result = av_read_frame(m_format.get(), packet.get());
        if (result < 0) {
            m_endOfInput = true;
            // A null packet starts draining: the pictures the codec held back for reordering come
            // out on the next rounds, then AVERROR_EOF.
            avcodec_send_packet(m_codec.get(), nullptr);
            continue;
        }
        if (packet->stream_index == m_stream->index) {
            int sent = avcodec_send_packet(m_codec.get(), packet.get());
            // A damaged packet is skipped and decoding goes on with the next one; other send
            // errors end the call.
            if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA) {
                av_packet_unref(packet.get());
                if (error)
                    *error = makeError(MediaError::Code::Decode, "cannot decode video", sent);
                return std::nullopt;
            }
        }
        av_packet_unref(packet.get());
    }
}

bool VideoDecoder::convert(const AVFrame* picture, uint8_t* destination, int stride, int width, int height)
{
    // sws_getCachedContext either returns the context it was given or frees it and makes a new
    // one, so ownership is released first and taken back from the result.
    m_scaler.reset(sws_getCachedContext(m_scaler.release(), picture->width, picture->height,
        static_cast<AVPixelFormat>(picture->format), width, height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr,
        nullptr, nullptr));
    if (!m_scaler)
        return false;
    // BGRA is packed into a single plane. The stride is in bytes, at least width * 4, and the
    // destination must hold height rows of it.
    uint8_t* planes[4] = {destination, nullptr, nullptr, nullptr};
    int strides[4] = {stride, 0, 0, 0};
    int rows = sws_scale(m_scaler.get(), picture->data, picture->linesize, 0, picture->height, planes, strides);
    if (rows <= 0)
        return false;
    // Decoded video is opaque; make alpha explicit for premultiplied use.
    for (int y = 0; y < height; ++y) {
        uint8_t* row = destination + static_cast<size_t>(y) * stride;
        for (int x = 0; x < width; ++x)
            row[x * 4 + 3] = 255;
    }
    return true;
}

} // namespace kit::media_detail
