// VideoDecoder: the video track of one file as decoded frames with their
// presentation times, and conversion of a frame into BGRA (premultiplied
// ARGB32 in memory, as kit::Image and Cairo use). Not thread-safe.
#pragma once

#include "kit/media/detail/FFmpeg.h"
#include <optional>

#include <optional>

namespace kit::media_detail {

class VideoDecoder {
public:
    struct Frame {
        double time = 0;     // seconds from the file's origin
        double duration = 0; // seconds until the next frame, when known
        FramePtr picture;
    };

    static std::unique_ptr<VideoDecoder> open(const std::string& url, MediaError& error, int streamIndex = -1);

    int width() const { return m_codec->width; }
    int height() const { return m_codec->height; }
    int rotation() const { return streamRotation(m_stream); }
    double duration() const { return m_duration; }
    double frameRate() const;

    // Seeks to the key frame at or before `seconds`; frames before it are
    // still returned by next(), callers skip what they don't need.
    bool seek(double seconds);
    // The next frame in presentation order; nullopt at the end or on error.
    std::optional<Frame> next(MediaError* error = nullptr);

    // Converts a decoded picture to BGRA of the given size (scaling when it differs).
    bool convert(const AVFrame* picture, uint8_t* destination, int stride, int width, int height);

private:
    VideoDecoder() = default;
    InputFormatPtr m_format;
    CodecContextPtr m_codec;
    SwsPtr m_scaler;
    AVStream* m_stream = nullptr;
    double m_duration = 0;
    bool m_endOfInput = false;
};

} // namespace kit::media_detail
