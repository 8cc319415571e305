// OutputFile: one media file being written, with an H.264 video encoder
// (or a video track copied as it is) and/or an AAC audio encoder. Video frames carry their own times (variable
// frame rate); the last frame lasts until the end time given to finish().
// Audio arrives as interleaved float; it is cut into encoder frames and
// encoded on the file's own audio thread, so it overlaps the video encoder
// (which holds its lookahead until finish()); long AAC tracks are encoded
// there in stretches on several cores, each started once its samples are
// in, holding a window of samples bounded whatever the track's length (on
// one core, or for a track too short to split, in one pass as it comes). An audio failure is reported by the
// next call. Not thread-safe otherwise; owners serialise calls.
#pragma once

#include "kit/media/detail/FFmpeg.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace kit {
enum class FileType;
}

namespace kit::media_detail {

// The FFmpeg muxer name for a file type ("mp4", "ipod", "mov").
const char* containerFor(FileType type);
// The samples this module's encoder puts before the audio of a track of
// these parameters (a complete file's edit list hides them; a fragmented one keeps them).
int64_t encoderPriming(const AVCodecParameters& parameters);

class OutputFile {
public:
    struct VideoSettings {
        int width = 0;
        int height = 0;
        int64_t bitRate = 0;     // 0: constant quality (crf)
        int crf = 20;
        bool realTime = false;   // faster preset, lower latency
        int timescale = 600;
        int rotation = 0;        // degrees clockwise, stored as the display matrix
        bool background = false; // the encoder's threads run below the process's others
    };
    enum class AudioCodec { AAC, ALAC, PCM16, MP3 };
    struct AudioSettings {
        AudioCodec codec = AudioCodec::AAC;
        int sampleRate = 44100;
        int channels = 2;
        int64_t bitRate = 128000;
    };

    // container: "mp4", "ipod" (M4A), "mov", "wav" or "caf".
    static std::unique_ptr<OutputFile> create(const std::string& path, const std::string& container,
        bool fastStart, MediaError& error);
    ~OutputFile();

    bool addVideo(const VideoSettings&, MediaError& error);
    // A video track copied from another file's stream without re-encoding;
    // its packets come through writeVideoPacket in decode order, and must
    // not be reordered (presentation order = decode order).
    bool addVideoCopy(const AVCodecParameters* source, AVRational timeBase, int rotation, MediaError& error);
    bool addAudio(const AudioSettings&, MediaError& error);
    bool hasVideo() const { return m_videoCodec != nullptr || m_copiedVideo; }
    bool hasAudio() const { return m_audioCodec != nullptr; }
    // Before begin(): the file is written in fragments of at most `seconds`,
    // straight under its name, each flushed to disk once complete, so a
    // crash leaves every whole fragment readable; audio is then encoded as
    // it is written rather than on the audio thread.
    void writeInFragments(double seconds);
    // The audio's length in frames, when known before begin(): its AAC
    // stretches can then start while the samples still arrive.
    void expectAudioFrames(int64_t frames);
    bool begin(MediaError& error);

    // A BGRA picture (stride bytes per row) shown from `seconds` on.
    bool writeVideo(const uint8_t* bgra, int stride, double seconds, MediaError& error);
    // A decoded picture of any format and size.
    bool writeVideoFrame(const AVFrame* picture, double seconds, MediaError& error);
    // A packet of the copied stream, times in the time base given to addVideoCopy.
    bool writeVideoPacket(AVPacket* packet, MediaError& error);
    // Interleaved float samples following the previous ones.
    bool writeAudio(const float* samples, int frames, MediaError& error);
    // Reads interleaved float frames into `out`; false after a failure (error filled in).
    using AudioReader = std::function<bool(float* out, int frames, MediaError& error)>;
    // A reader of the track's samples from any frame on (as an export reads its sources).
    using AudioReaderAt = std::function<AudioReader(int64_t frame)>;
    // Instead of writeAudio(): the file reads its `frames` of audio itself.
    // A long AAC track on several cores is read and encoded in stretches
    // side by side, each from a reader of its own started at its priming,
    // so no samples wait in memory and the reading is shared out too;
    // otherwise it is read in one pass (on one core, encoded on the calling
    // thread as it is read). `progress` hears the frames done so
    // far and stops the reading when it returns false (its error then stands).
    // With `hurried` given, the track is wanted later: it is read and
    // encoded in one pass on the calling thread (least work, no seam) until
    // `hurried` turns true; what is left then is split as above, the calling
    // thread going on with the first stretch.
    bool readAudio(const AudioReaderAt& open, int64_t frames, const std::function<bool(int64_t)>& progress,
        MediaError& error, const std::atomic<bool>* hurried = nullptr);
    // Flushes the encoders; the video's last frame lasts until `videoEnd`
    // (seconds, or its natural length when negative). Writes the trailer.
    bool finish(double videoEnd, MediaError& error);
    // Stops without a usable file and removes it.
    void abandon();
    // The file is written under a temporary name beside `path` and moved
    // there by finish(), so `path` never holds half a file.
    const std::string& writingPath() const { return m_writingPath; }

private:
    OutputFile() = default;
    bool encodeVideo(AVFrame* frame, MediaError& error);
    bool encodeAudioFrame(AVFrame* frame, MediaError& error);
    bool encodeAudioSamples(const float* samples, int frames, MediaError& error);
    // Rescales the packet's times from `timeBase` to the stream's and hands it to the muxer.
    bool writePacket(AVPacket* packet, AVStream* stream, AVRational timeBase, MediaError& error);
    bool flushVideoHeld(int64_t nextPts, MediaError& error);
    // On the audio thread: encoder frames out of queued samples, and the rest at the end.
    void runAudioLane();
    // AAC in stretches encoded side by side (see AudioChunkEncoder).
    void runChunkedAudioLane();
    // readAudio's stretches, each read and encoded on a thread of its own.
    bool readAudioInStretches(const AudioReaderAt& open, int64_t frames, int cores,
        const std::function<bool(int64_t)>& progress, MediaError& error);
    // readAudio's one pass, split when hurried.
    bool readAudioUntilHurried(const AudioReaderAt& open, int64_t frames, int cores, const std::atomic<bool>& hurried,
        const std::function<bool(int64_t)>& progress, MediaError& error);
    void failAudioLane(const MediaError&);
    bool encodeQueuedAudio(const std::vector<float>& samples, MediaError& error);
    // Encoder frames out of `count` interleaved samples following the pending ones.
    bool encodeAudioBlock(const float* samples, size_t count, MediaError& error);
    bool finishAudio(MediaError& error);
    // Ends the audio thread: after encoding what is queued, or dropping it.
    // The audio failure, if any.
    std::optional<MediaError> stopAudioLane(bool drop);
    std::optional<MediaError> audioFailure();
    void removeWriting();

    struct AudioLane;

    std::string m_path;
    std::string m_writingPath;
    OutputFormatPtr m_format;
    CodecContextPtr m_videoCodec;
    CodecContextPtr m_audioCodec;
    AVStream* m_videoStream = nullptr;
    AVStream* m_audioStream = nullptr;
    SwsPtr m_scaler;
    SwrPtr m_audioConverter;
    FramePtr m_videoFrame;
    FramePtr m_audioFrame;
    PacketPtr m_heldVideo; // the newest video packet; its duration is known once the next arrives
    bool m_copiedVideo = false;
    AVRational m_videoTimeBase {1, 600}; // of the packets given for the video track
    int64_t m_lastVideoPts = -1;
    std::vector<float> m_audioPending; // the encoder's side: the audio thread, or readAudio on one core
    int64_t m_audioPts = 0;            // the same
    std::unique_ptr<AudioLane> m_audioLane;
    int64_t m_expectedAudioFrames = 0;
    std::mutex m_muxMutex; // the muxer takes packets from both encoders
    VideoSettings m_videoSettings;
    bool m_fragmented = false;
    bool m_begun = false;
    bool m_finished = false;
};

} // namespace kit::media_detail
