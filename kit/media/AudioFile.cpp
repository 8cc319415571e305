/*
 * Puts a decoder or an encoder behind one interface that counts in frames. An object from
 * openForReading() holds only m_decoder and one from openForWriting() only m_writer, and read()
 * and write() test these pointers to refuse the wrong direction. Both move m_position on by the
 * frames they handled. Setting a position only marks a seek, which the next read() carries out. A
 * written file has to be finished by close(), which the destructor calls if the writer is still
 * there.
 */
#include "kit/media/AudioFile.h"

#include "kit/media/MediaAccess.h"
#include "kit/media/detail/AudioDecoder.h"
#include "kit/media/detail/OutputFile.h"

#include <filesystem>

namespace kit {

using namespace media_detail;

AudioFile::AudioFile() = default;

std::unique_ptr<AudioFile> AudioFile::openForReading(const std::string& url, MediaError* error)
{
    MediaError failure;
    // Zero for rate and channels asks for no conversion, so the processing format below keeps the
    // file's own.
    auto decoder = AudioDecoder::open(url, 0, 0, failure);
    if (!decoder) {
        if (error)
            *error = failure;
        return nullptr;
    }
    std::unique_ptr<AudioFile> file(new AudioFile);
    file->m_url = url;
    file->m_fileFormat = AudioFormat{static_cast<double>(decoder->sourceSampleRate()), decoder->sourceChannels(), false, true};
    file->m_processingFormat = AudioFormat{static_cast<double>(decoder->sampleRate()), decoder->channels(), true, true};
    std::string codec = decoder->codecName();
    // Prefix tests catch variants of a decoder name: pcm_s16le gives PCM16 and mp3float gives MP3.
    // A name that matches nothing is reported as AAC.
    file->m_settings.codec = codec == "alac" ? AudioFileSettings::Codec::ALAC
        : codec.rfind("pcm", 0) == 0        ? AudioFileSettings::Codec::PCM16
        : codec.rfind("mp3", 0) == 0        ? AudioFileSettings::Codec::MP3
                                            : AudioFileSettings::Codec::AAC;
    file->m_settings.sampleRate = decoder->sourceSampleRate();
    file->m_settings.channels = decoder->sourceChannels();
    file->m_settings.bitRate = decoder->bitRate();
    file->m_decoder = std::move(decoder);
    return file;
}

std::unique_ptr<AudioFile> AudioFile::openForWriting(const std::string& url, const AudioFileSettings& settings, MediaError* error)
{
    auto location = MediaAccess::resolveOutput(url, error);
    if (!location)
        return nullptr;
    std::string extension = location->path.extension().string();
    // The extension only matters for PCM16, where .caf picks caf and anything else wav; AAC and
    // ALAC share ipod, the M4A container.
    const char* container = settings.codec == AudioFileSettings::Codec::PCM16 ? (extension == ".caf" ? "caf" : "wav")
        : settings.codec == AudioFileSettings::Codec::MP3                   ? "mp3"
                                                                            : "ipod";
    MediaError failure;
    // Writing replaces the file, as a recorder's prepare does.
    std::error_code ignored;
    // The error_code overload does not throw, and a file that does not exist yet is no error here.
    std::filesystem::remove(location->path, ignored);
    auto writer = OutputFile::create(location->path.string(), container, false, failure);
    OutputFile::AudioCodec codec = settings.codec == AudioFileSettings::Codec::ALAC ? OutputFile::AudioCodec::ALAC
        : settings.codec == AudioFileSettings::Codec::PCM16                       ? OutputFile::AudioCodec::PCM16
        : settings.codec == AudioFileSettings::Codec::MP3                         ? OutputFile::AudioCodec::MP3
                                                                                  : OutputFile::AudioCodec::AAC;
    bool added = writer
        && writer->addAudio({codec, static_cast<int>(settings.sampleRate), settings.channels, settings.bitRate}, failure);
    if (added && settings.fragmentSeconds > 0 && container == std::string("ipod"))
        writer->writeInFragments(settings.fragmentSeconds);
    // failure describes whichever step stopped the chain: create, addAudio or begin.
    if (!added || !writer->begin(failure)) {
        if (error)
            *error = failure;
        return nullptr;
    }
    std::unique_ptr<AudioFile> file(new AudioFile);
    file->m_url = url;
    file->m_settings = settings;
    file->m_fileFormat = AudioFormat{settings.sampleRate, settings.channels, false, true};
    file->m_processingFormat = AudioFormat{settings.sampleRate, settings.channels, true, true};
    file->m_writer = std::move(writer);
    return file;
}

AudioFile::~AudioFile()
{
    // A failure here goes unreported, so callers who need the result call close() themselves.
    if (m_writer)
        close();
}

int64_t AudioFile::length() const
{
    return m_decoder ? m_decoder->lengthInFrames() : m_writtenFrames;
}

void AudioFile::setFramePosition(int64_t frame)
{
    // Negative positions become 0. The decoder is left alone until the next read, so repeated
    // calls cost one seek.
    m_position = std::max<int64_t>(0, frame);
    m_seekPending = true;
}

bool AudioFile::read(AudioBuffer& buffer, std::optional<int> frames, MediaError* error)
{
    buffer.frameLength = 0;
    if (!m_decoder) {
        if (error)
            *error = MediaError{MediaError::Code::InvalidArgument, "the file is not open for reading", 0};
        return false;
    }
    if (buffer.format.channels != m_processingFormat.channels) {
        if (error)
            *error = MediaError{MediaError::Code::InvalidArgument, "the buffer's format does not match the file", 0};
        return false;
    }
    if (m_seekPending) {
        // The decoder seeks in seconds: frame 22050 at 44100 Hz is 0.5.
        m_decoder->seek(static_cast<double>(m_position) / m_processingFormat.sampleRate);
        m_seekPending = false;
    }
    int want = std::min(buffer.frameCapacity, frames.value_or(buffer.frameCapacity));
    // The decoder writes through a raw pointer, so the vector must have room for the full capacity
    // even if the caller shrank it.
    buffer.samples.resize(static_cast<size_t>(buffer.frameCapacity) * buffer.format.channels);
    int got = m_decoder->read(buffer.samples.data(), want, error);
    // A negative count is an error; 0 is the end and still returns true, with frameLength 0.
    if (got < 0)
        return false;
    buffer.frameLength = got;
    m_position += got;
    return true;
}

bool AudioFile::write(const AudioBuffer& buffer, MediaError* error)
{
    if (!m_writer) {
        if (error)
            *error = MediaError{MediaError::Code::InvalidArgument, "the file is not open for writing", 0};
        return false;
    }
    if (buffer.format.channels != m_processingFormat.channels) {
        if (error)
            *error = MediaError{MediaError::Code::InvalidArgument, "the buffer's format does not match the file", 0};
        return false;
    }
    MediaError failure;
    if (!m_writer->writeAudio(buffer.samples.data(), buffer.frameLength, failure)) {
        if (error)
            *error = failure;
        return false;
    }
    // Counted only after the encoder took the frames, so length() leaves out a failed write.
    m_writtenFrames += buffer.frameLength;
    m_position += buffer.frameLength;
    return true;
}

bool AudioFile::close(MediaError* error)
{
    if (!m_writer)
        return true;
    MediaError failure;
    bool finished = m_writer->finish(-1, failure);
    // Dropped even when finish() fails, so a second close() returns true and the destructor does
    // not finish again.
    m_writer.reset();
    if (!finished && error)
        *error = failure;
    return finished;
}

} // namespace kit
