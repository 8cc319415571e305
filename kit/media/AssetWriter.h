// AssetWriter: writes a new MPEG-4 (or M4V/M4A/QuickTime) file from
// pictures and samples the app makes — the score video maker's slides and
// the reversed clips.
//
// Add inputs, startWriting(), startSession(at), append, endSession(at),
// then finishWriting(completion). A picture keeps its own presentation time:
// a handful of frames at arbitrary times makes a variable-frame-rate video
// (time base 1/600), never a padded constant rate, and the last picture
// lasts until the session's end. Audio samples follow one another from the
// session start. Appends may come from any one queue at a time; the writer
// serialises encoding. finishWriting's completion runs once, on a worker
// queue. A failed writer keeps its error and writes nothing more.
//
// An input keeps its request block (and so whatever the block holds, such
// as the adaptor and its buffer pool) only while it can still be called:
// marking the input finished, finishing or cancelling the writer lets go of
// it. The queue the block runs on is kept alive until then.
#pragma once

#include "kit/media/AssetTrack.h"
#include "kit/media/AudioSampleBuffer.h"
#include "kit/media/ExportSession.h"
#include "kit/media/PixelBuffer.h"

#include "kit/base/Queue.h"

namespace kit::media_detail {
class OutputFile;
}

namespace kit {

class AssetWriter;

class AssetWriterInput : public std::enable_shared_from_this<AssetWriterInput> {
public:
    struct VideoSettings {
        int width = 0;
        int height = 0;
        int64_t averageBitRate = 0; // 0: constant quality
        // Encoded below the process's other work, on whatever cores that
        // leaves (a picture made beside a sound that must be made anyway).
        bool inBackground = false;
    };
    struct AudioSettings {
        int sampleRate = 44100;
        int channels = 2;
        int64_t bitRate = 128000;
    };

    // H.264 video of a size.
    static std::shared_ptr<AssetWriterInput> makeVideo(VideoSettings);
    // AAC audio.
    static std::shared_ptr<AssetWriterInput> makeAudio(AudioSettings);

    MediaType mediaType() const { return m_type; }
    const VideoSettings& videoSettings() const { return m_video; }
    const AudioSettings& audioSettings() const { return m_audio; }
    // Favour speed over size (live sources).
    void setExpectsMediaDataInRealTime(bool value) { m_realTime = value; }
    bool expectsMediaDataInRealTime() const { return m_realTime; }
    void setTransform(const AffineTransform& transform) { m_transform = transform; }
    const AffineTransform& transform() const { return m_transform; }

    bool isReadyForMoreMediaData() const;
    // Calls `block` on `queue` again and again while the input is ready and
    // not finished; the block appends until not ready, or marks the input
    // finished. A call that appended nothing is followed by the next one
    // only once something changes: an append made elsewhere, or the input or
    // writer ending.
    void requestMediaDataWhenReady(QueuePtr queue, std::function<void()> block);
    void markAsFinished();
    bool isFinished() const { return m_finished; }

    // Audio samples (sample rate and channels of the settings).
    bool appendAudio(const AudioSampleBuffer&);

private:
    friend class AssetWriter;
    friend class PixelBufferAdaptor;
    explicit AssetWriterInput(MediaType type) : m_type(type) {}
    void pump(const QueuePtr& queue);
    // An append happened or the writer's state changed: ask a waiting block again.
    void mediaChanged();
    void releaseRequestBlock();

    MediaType m_type;
    VideoSettings m_video;
    AudioSettings m_audio;
    bool m_realTime = false;
    AffineTransform m_transform;
    std::atomic<bool> m_finished{false};
    std::atomic<uint64_t> m_appended{0};
    mutable std::mutex m_requestMutex;
    // Shared so a run in progress keeps its block while another thread lets go of it.
    std::shared_ptr<std::function<void()>> m_requestBlock;
    // The queue of a block that appended nothing, while it waits for a change.
    QueuePtr m_waitingQueue;
    std::weak_ptr<AssetWriter> m_writer;
};

// Hands out ARGB pixel buffers of the input's size and appends them.
class PixelBufferAdaptor {
public:
    static std::shared_ptr<PixelBufferAdaptor> make(std::shared_ptr<AssetWriterInput> input);
    // Exists once the writer has started writing.
    PixelBufferPool* pixelBufferPool();
    bool appendPixelBuffer(const PixelBuffer&, const MediaTime& presentationTime);
    // A picture of the input's pixel size appended from its own pixels, with
    // no buffer to copy it into first. Its alpha is not read: the picture is
    // encoded as if it were opaque. False for a picture of another size.
    bool appendImage(const Image&, const MediaTime& presentationTime);

private:
    explicit PixelBufferAdaptor(std::shared_ptr<AssetWriterInput> input);
    // ARGB pixels of the given size, rows `stride` bytes apart; false for
    // another size than the input's.
    bool appendPixels(const uint8_t* pixels, int stride, int width, int height, const MediaTime&);
    std::shared_ptr<AssetWriterInput> m_input;
    PixelBufferPool m_pool;
};

class AssetWriter : public std::enable_shared_from_this<AssetWriter> {
public:
    enum class Status { Unknown, Writing, Completed, Failed, Cancelled };

    // nullptr (with the error) when the URL is not an allowed output.
    static std::shared_ptr<AssetWriter> make(std::string outputURL, FileType type, MediaError* error = nullptr);
    ~AssetWriter();

    void setShouldOptimizeForNetworkUse(bool value) { m_fastStart = value; }
    bool canAddInput(const std::shared_ptr<AssetWriterInput>&) const;
    void addInput(std::shared_ptr<AssetWriterInput>);

    bool startWriting();
    void startSession(const MediaTime& sourceTime);
    void endSession(const MediaTime& sourceTime);
    void finishWriting(OnceCallback<void()> completion);
    void cancelWriting();

    Status status() const { return m_status.load(); }
    std::optional<MediaError> error() const;
    const std::string& outputURL() const { return m_url; }

private:
    friend class AssetWriterInput;
    friend class PixelBufferAdaptor;
    AssetWriter(std::string url, std::string path, FileType type);
    // ARGB pixels of the video's size, rows `stride` bytes apart.
    bool appendVideo(const uint8_t* pixels, int stride, const MediaTime&);
    bool appendAudio(const AudioSampleBuffer&);
    void fail(MediaError);
    // Wakes the input's waiting block, and every input's when the writer has failed.
    void inputAppended(AssetWriterInput&);

    std::string m_url;
    std::string m_path;
    FileType m_type;
    bool m_fastStart = false;
    std::vector<std::shared_ptr<AssetWriterInput>> m_inputs;
    mutable std::mutex m_mutex;
    std::atomic<Status> m_status{Status::Unknown};
    std::optional<MediaError> m_error;
    std::unique_ptr<media_detail::OutputFile> m_file;
    MediaTime m_sessionStart;
    MediaTime m_sessionEnd;
    bool m_finishing = false;
};

} // namespace kit
