/*
 * Synthesises small audio and video files in the app's documents directory, decodes audio back to
 * floats and blanks part of an MP4's payload. The audio makers fill an interleaved sample vector
 * and hand it to one shared routine, which picks the codec from the file name, writes and closes.
 * The video maker takes a writer from its inputs through a session to a blocking finish. Write
 * failures are recorded as non-fatal test expectations, so a returned path alone does not prove
 * that a usable file exists.
 */
#include "MediaFixtures.h"

#include "kit/base/AppPaths.h"
#include "kit/media/AssetWriter.h"
#include "kit/media/AudioFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <future>
#include <iterator>

namespace kit::testing {

namespace {

AudioFileSettings settingsFor(const std::string& name, int sampleRate, int channels)
{
    AudioFileSettings settings;
    settings.sampleRate = sampleRate;
    settings.channels = channels;
    // The length test keeps size() - 4 from wrapping round, which would make substr throw. The
    // match is case-sensitive, and any other ending keeps the default codec of the settings.
    if (name.size() > 4 && name.substr(name.size() - 4) == ".wav")
        settings.codec = AudioFileSettings::Codec::PCM16;
    if (name.size() > 4 && name.substr(name.size() - 4) == ".mp3")
        settings.codec = AudioFileSettings::Codec::MP3;
    return settings;
}

std::string writeSamples(const std::string& name, const std::vector<float>& samples, int sampleRate, int channels)
{
    std::string path = (AppPaths::documents() / name).string();
    MediaError error;
    auto file = AudioFile::openForWriting(path, settingsFor(name, sampleRate, channels), &error);
    // ASSERT_TRUE needs a function returning void, so the failure is recorded here and the early
    // return below avoids using a null file.
    EXPECT_TRUE(file) << error.description();
    if (!file)
        return path;
    // Capacity is in frames, not samples: 44100 stereo samples make 22050 frames.
    AudioBuffer buffer(file->processingFormat(), static_cast<int>(samples.size() / channels));
    buffer.samples = samples;
    buffer.frameLength = buffer.frameCapacity;
    EXPECT_TRUE(file->write(buffer, &error)) << error.description();
    EXPECT_TRUE(file->close(&error)) << error.description();
    return path;
}

} // namespace

std::string makeSamples(const std::string& name, const std::vector<float>& samples, int sampleRate, int channels)
{
    return writeSamples(name, samples, sampleRate, channels);
}

std::string makeTone(const std::string& name, double seconds, double frequency, int sampleRate, int channels,
    double amplitude)
{
    size_t frames = static_cast<size_t>(std::llround(seconds * sampleRate));
    std::vector<float> samples(frames * channels);
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[i * channels + c] = static_cast<float>(amplitude * std::sin(2 * M_PI * frequency * i / sampleRate));
    return writeSamples(name, samples, sampleRate, channels);
}

std::string makeBurst(const std::string& name, double burstSeconds, double totalSeconds, int sampleRate)
{
    size_t frames = static_cast<size_t>(std::llround(totalSeconds * sampleRate));
    size_t burst = static_cast<size_t>(std::llround(burstSeconds * sampleRate));
    std::vector<float> samples(frames, 0.0f);
    // Samples past the burst keep the zeros they were built with; the second bound stops a burst
    // longer than the whole file from overrunning the vector.
    for (size_t i = 0; i < burst && i < frames; ++i)
        samples[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * 440.0 * i / sampleRate));
    return writeSamples(name, samples, sampleRate, 1);
}

std::string makeColourVideo(const std::string& name, int width, int height, const std::vector<ColourFrame>& frames,
    double end, double toneSeconds)
{
    std::string path = (AppPaths::documents() / name).string();
    MediaError error;
    auto writer = AssetWriter::make(path, FileType::Mpeg4, &error);
    EXPECT_TRUE(writer) << error.description();
    auto video = AssetWriterInput::makeVideo({width, height, 0});
    auto adaptor = PixelBufferAdaptor::make(video);
    writer->addInput(video);
    std::shared_ptr<AssetWriterInput> audio;
    if (toneSeconds > 0) {
        audio = AssetWriterInput::makeAudio({44100, 1, 64000});
        writer->addInput(audio);
    }
    // Both inputs are attached by now; the tone track exists only when toneSeconds is positive.
    EXPECT_TRUE(writer->startWriting());
    writer->startSession(MediaTime::zero());
    for (const auto& frame : frames) {
        auto buffer = adaptor->pixelBufferPool()->makeBuffer();
        buffer->fill(frame.argb);
        // Times land on a 600 timescale, so a frame at 0.5 s is stamped 300/600.
        EXPECT_TRUE(adaptor->appendPixelBuffer(*buffer, MediaTime::fromSeconds(frame.time, 600)));
    }
    if (audio) {
        AudioSampleBuffer tone;
        tone.sampleRate = 44100;
        tone.channels = 1;
        tone.presentationTime = MediaTime::zero();
        size_t count = static_cast<size_t>(toneSeconds * 44100);
        for (size_t i = 0; i < count; ++i)
            tone.samples.push_back(static_cast<float>(0.5 * std::sin(2 * M_PI * 440.0 * i / 44100)));
        EXPECT_TRUE(audio->appendAudio(tone));
    }
    video->markAsFinished();
    writer->endSession(MediaTime::fromSeconds(end, 600));
    // Finishing reports through a callback, so this blocks until it fires; only then is the status
    // read and the path returned.
    std::promise<void> done;
    writer->finishWriting([&done] { done.set_value(); });
    done.get_future().wait();
    EXPECT_EQ(writer->status(), AssetWriter::Status::Completed) << (writer->error() ? writer->error()->description() : "");
    return path;
}

std::vector<float> decodeAll(const std::string& path, int* sampleRate, int* channels)
{
    auto file = AudioFile::openForReading(path);
    if (!file)
        return {};
    if (sampleRate)
        *sampleRate = static_cast<int>(file->processingFormat().sampleRate);
    if (channels)
        *channels = file->processingFormat().channels;
    std::vector<float> all;
    AudioBuffer buffer(file->processingFormat(), 8192);
    // A read may fill only part of the buffer, so just frameLength times channels samples are
    // copied, leaving out stale ones behind them.
    while (file->read(buffer) && buffer.frameLength > 0)
        all.insert(all.end(), buffer.samples.begin(),
            buffer.samples.begin() + static_cast<std::ptrdiff_t>(buffer.frameLength) * buffer.format.channels);
    return all;
}

bool zeroMediaData(const std::string& path, double fromFraction)
{
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A plain byte search for the first match, not a walk through the boxes. A file that could not
    // be opened gives no bytes and ends here too.
    const size_t box = bytes.find("mdat");
    if (box == std::string::npos || box < 4)
        return false;
    // The four bytes before the type are the box size, big-endian and counting the 8-byte header:
    // 00 00 01 08 is 264, leaving a payload of 256.
    size_t size = 0;
    for (size_t i = box - 4; i < box; ++i)
        size = size << 8 | static_cast<unsigned char>(bytes[i]);
    const size_t begin = box + 4, end = box - 4 + size;
    // Also turns away sizes 0 and 1, which in MP4 mean "to the end of the file" and "64-bit size
    // follows".
    if (size < 8 || end > bytes.size())
        return false;
    const auto from = begin + static_cast<size_t>(static_cast<double>(end - begin) * fromFraction);
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(end), '\0');
    // The same number of bytes goes back from the start, so offsets held in the index still fit.
    file.seekp(0);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

} // namespace kit::testing
