// SharedAudioInput: one opened audio input read by several decoders at once,
// each from a place of its own. An export reads a long track in stretches
// side by side; each reader opening the file for itself would build the
// whole file's index again (an hour of AAC in MPEG-4 is about 7 MiB of it),
// so the readers of one file share one input instead. A reader takes its
// packets a batch at a time under the input's lock and, when another reader
// moved the input meanwhile, first returns to the packet after its last
// one (found by seeking at or before it and reading up to it), so each
// reader gets exactly the packets an input of its own would give.
// Only inputs whose demuxer indexes every packet are shared (MPEG-4): the
// way back is then a look-up; any other opens per reader
// (SharedAudioInputs::decoder falls back by itself).
//
// SharedAudioInputs: the inputs of one export, opened on first use and
// closed once no reader holds them. Thread-safe.
#pragma once

#include "kit/media/detail/FFmpeg.h"

#include <deque>
#include <functional>
#include <map>
#include <mutex>

namespace kit::media_detail {

class AudioDecoder;

class SharedAudioInput : public std::enable_shared_from_this<SharedAudioInput> {
public:
    // The opened input, or nullptr with error set; `shareable` says whether
    // readers may share it (else each reader should open the file itself).
    static std::shared_ptr<SharedAudioInput> open(const std::string& url, MediaError& error);
    bool shareable() const { return m_shareable; }
    // Read-only after opening; anything that reads packets goes through a Reader.
    const AVFormatContext* format() const { return m_format.get(); }
    // Runs `use` on the input under its lock (a decoder sets itself up from its stream).
    void withFormat(const std::function<void(AVFormatContext*)>& use);

    // One reader's place in the input. Not thread-safe itself (one decoder
    // owns it); readers of one input run on any threads.
    class Reader {
    public:
        Reader(std::shared_ptr<SharedAudioInput> input, int streamIndex);
        ~Reader();
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;
        // The next packet of the reader's stream as av_read_frame gives it
        // (0, or a failure); `atEnd` tells whether a failure came at the
        // input's end.
        int read(AVPacket* packet, bool& atEnd);
        // Runs `seekCalls` on the input (as a decoder seeks its own input)
        // and takes the reader's place from there; their result.
        int seek(const std::function<int(AVFormatContext*)>& seekCalls);

    private:
        // Under the lock: reads the next batch from the reader's place.
        void fill(AVFormatContext* format);
        // The next packet of the reader's stream; false after a failure (kept to be told).
        bool readOne(AVFormatContext* format, PacketPtr& packet);
        // Back to just after the last packet read; false when that failed.
        bool returnToPlace(AVFormatContext* format);
        bool seekToStart(AVFormatContext* format);
        // The place is lost: the reader fails with `result` from here on.
        bool fail(int result);

        std::shared_ptr<SharedAudioInput> m_input;
        int m_stream;
        std::deque<PacketPtr> m_packets;
        int m_failure = 0;        // to give after the queued packets
        bool m_failureAtEnd = false;
        bool m_ended = false;     // the input's end was reached: stays until a seek
        bool m_placed = false;    // read or sought once: else the reader stands at the start
        int64_t m_lastDts = AV_NOPTS_VALUE;
        std::function<int(AVFormatContext*)> m_seekCalls; // the last seek, for a reader that read nothing since
    };

private:
    SharedAudioInput() = default;
    friend class Reader;

    InputFormatPtr m_format;
    bool m_shareable = false;
    std::mutex m_mutex;
    const Reader* m_lastReader = nullptr; // whose place the input stands at
};

class SharedAudioInputs {
public:
    // A decoder of `url`'s audio from an input shared with the other readers
    // of the same file and stream, or from one of its own where the file
    // cannot be shared. As AudioDecoder::open.
    std::unique_ptr<AudioDecoder> decoder(const std::string& url, int sampleRate, int channels, MediaError& error,
        int streamIndex = -1);

private:
    std::mutex m_mutex;
    struct Held {
        std::weak_ptr<SharedAudioInput> input; // held by the readers: an input no reader holds is closed
        bool unshareable = false;             // each reader opens this file itself
    };
    std::map<std::pair<std::string, int>, Held> m_inputs;
};

} // namespace kit::media_detail
