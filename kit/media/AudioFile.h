// AudioFile: an audio file opened for reading or for writing, in frames.
//
// Reading decodes any audio the module can open into the processing
// format: 32-bit float, interleaved, at the file's own rate and channel
// count. length() is the file's length in frames (from the container, so an
// estimate for formats without an exact duration). Writing takes the same
// float frames and encodes them as the settings say (AAC or ALAC in M4A,
// 16-bit PCM in WAV); the file is complete once close() returns true or
// the object is destroyed. Use one AudioFile from one thread at a time.
#pragma once

#include "kit/media/MediaError.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit::media_detail {
class AudioDecoder;
class OutputFile;
}

namespace kit {

struct AudioFormat {
    double sampleRate = 0;
    int channels = 0;
    bool isFloat = true;
    bool interleaved = true;
    bool operator==(const AudioFormat&) const = default;
};

// Interleaved float frames in a format, with a capacity and a filled length.
struct AudioBuffer {
    AudioBuffer() = default;
    AudioBuffer(AudioFormat format, int frameCapacity)
        : format(format), frameCapacity(frameCapacity), samples(static_cast<size_t>(frameCapacity) * format.channels) {}
    AudioFormat format;
    int frameCapacity = 0;
    int frameLength = 0;
    std::vector<float> samples;
};

struct AudioFileSettings {
    // MP3 files are MPEG audio streams of their own (".mp3"); PCM16 is WAV
    // (or CAF by extension); AAC and ALAC go into M4A.
    enum class Codec { AAC, ALAC, PCM16, MP3 };
    Codec codec = Codec::AAC;
    double sampleRate = 44100;
    int channels = 2;
    int64_t bitRate = 128000;
    // Above 0 (M4A only): written straight under its name in fragments of at
    // most this many seconds, each on disk once complete, so a crash loses
    // no more than the last; completeRecording() (RecordingTake.h) makes a plain file of it.
    double fragmentSeconds = 0;
};

class AudioFile {
public:
    static std::unique_ptr<AudioFile> openForReading(const std::string& url, MediaError* error = nullptr);
    static std::unique_ptr<AudioFile> openForWriting(const std::string& url, const AudioFileSettings&, MediaError* error = nullptr);
    ~AudioFile();

    const std::string& url() const { return m_url; }
    // The stored format (its rate and channels; isFloat false for encoded data).
    AudioFormat fileFormat() const { return m_fileFormat; }
    AudioFormat processingFormat() const { return m_processingFormat; }
    const AudioFileSettings& settings() const { return m_settings; }
    int64_t length() const;
    int64_t framePosition() const { return m_position; }
    void setFramePosition(int64_t frame);

    // Reads up to buffer.frameCapacity frames (or `frames` if smaller);
    // false on a decode error. frameLength 0 means the end.
    bool read(AudioBuffer& buffer, std::optional<int> frames = std::nullopt, MediaError* error = nullptr);
    bool write(const AudioBuffer& buffer, MediaError* error = nullptr);
    // Finishes a file being written.
    bool close(MediaError* error = nullptr);

private:
    AudioFile();
    std::string m_url;
    AudioFormat m_fileFormat;
    AudioFormat m_processingFormat;
    AudioFileSettings m_settings;
    std::unique_ptr<media_detail::AudioDecoder> m_decoder;
    std::unique_ptr<media_detail::OutputFile> m_writer;
    int64_t m_position = 0;
    int64_t m_writtenFrames = 0;
    bool m_seekPending = false;
};

} // namespace kit
