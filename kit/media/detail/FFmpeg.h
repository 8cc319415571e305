// FFmpeg plumbing shared by the media module's .cpp files (never included
// from a public header): owning holders that free each FFmpeg object with
// its matching function, error conversion, and the one guarded way to open
// an input.
#pragma once

#include "kit/media/MediaError.h"
#include "kit/media/MediaTime.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "kit/media/detail/FFmpegLibraries.h"

#include <memory>
#include <string>

namespace kit::media_detail {

struct InputFormatDeleter { void operator()(AVFormatContext* c) const; };
struct OutputFormatDeleter { void operator()(AVFormatContext* c) const; };
struct CodecContextDeleter { void operator()(AVCodecContext* c) const { avcodec_free_context(&c); } };
struct FrameDeleter { void operator()(AVFrame* f) const { av_frame_free(&f); } };
struct PacketDeleter { void operator()(AVPacket* p) const { av_packet_free(&p); } };
struct SwrDeleter { void operator()(SwrContext* s) const { swr_free(&s); } };
struct SwsDeleter { void operator()(SwsContext* s) const { sws_freeContext(s); } };
struct FilterGraphDeleter { void operator()(AVFilterGraph* g) const { avfilter_graph_free(&g); } };
struct DictionaryDeleter { void operator()(AVDictionary* d) const { av_dict_free(&d); } };

using InputFormatPtr = std::unique_ptr<AVFormatContext, InputFormatDeleter>;
using OutputFormatPtr = std::unique_ptr<AVFormatContext, OutputFormatDeleter>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using SwrPtr = std::unique_ptr<SwrContext, SwrDeleter>;
using SwsPtr = std::unique_ptr<SwsContext, SwsDeleter>;
using FilterGraphPtr = std::unique_ptr<AVFilterGraph, FilterGraphDeleter>;

inline FramePtr makeFrame() { return FramePtr(av_frame_alloc()); }
inline PacketPtr makePacket() { return PacketPtr(av_packet_alloc()); }

// Quietens library logging once.
void setUpLibraries();
std::string errorText(int ffmpegCode);
MediaError makeError(MediaError::Code, std::string message, int ffmpegCode = 0);

// Opens and probes an input through MediaAccess: only allowed folders and
// protocols, only ordinary media demuxers. An interrupt callback, when
// given, stays with the input and ends any blocking read once it returns 1.
// Opening and probing fail once they take longer than the open time-out,
// read more than a few times the probe size without finding media from a
// source that may not end (remote, or not a regular file; a local file is
// read whatever its length), or open more nested inputs (playlists,
// segments) than any real playlist needs: a hostile source (endless zeros,
// a playlist that names itself) fails rather than reading forever. Media whose tracks begin long after its own
// start (more than their length) fails to open too, and so does an HLS
// playlist on this device without an end tag (it cannot grow) or one whose
// segment lengths are impossible (negative, not numbers, beyond any media),
// at once rather than at the time-out.
// How an opening learns each video track: by decoding its first pictures
// (the pixel format, what a decoder or converter needs), or, for a reader
// that only copies packets or states lengths and sizes, from the header of
// a local file that tells the size and the decoder's setup (a picture of a
// large frame costs more to decode than the rest of the opening).
enum class VideoProbe { Decode, HeaderOnly };

InputFormatPtr openInput(const std::string& urlOrPath, MediaError& error, const AVIOInterruptCB* interrupt = nullptr,
    VideoProbe probe = VideoProbe::Decode);

// Media with no end: no known length, and read as it arrives (no seekable
// input) or a live HLS playlist (one without an end, which grows).
bool isOpenEnded(const AVFormatContext*);

// Time of a timestamp in a stream's time base, in seconds from the file's
// presentation origin.
double streamSeconds(const AVFormatContext*, const AVStream*, int64_t timestamp);
// Rotation in degrees (0, 90, 180, 270, clockwise on screen) from a stream's display matrix.
int streamRotation(const AVStream*);

} // namespace kit::media_detail
