/*
 * Opens a media file with libavformat and copies the bytes of its best audio stream's packets into
 * strings, without decoding them.
 */
#include "SoundPackets.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace kit::testing {

std::vector<std::string> soundPackets(const std::string& path)
{
    std::vector<std::string> packets;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return packets;
    avformat_find_stream_info(format, nullptr);
    const int audio = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    AVPacket* packet = av_packet_alloc();
    // A negative index means no audio stream was found; the result then stays empty.
    while (audio >= 0 && av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == audio)
            packets.emplace_back(reinterpret_cast<const char*>(packet->data), static_cast<size_t>(packet->size));
        // Packets of other streams hold references too, so the release is outside the test.
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return packets;
}

} // namespace kit::testing
