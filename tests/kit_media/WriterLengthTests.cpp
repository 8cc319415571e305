// A written sound reads back exactly as long as it was written, whatever its
// length: the encoder's priming and the end of its last frame must not show
// as samples gained or lost (both in one pass and in stretches).
#include "MediaFixtures.h"

#include "kit/base/AppPaths.h"
#include "kit/media/Asset.h"
#include "kit/media/AssetReader.h"
#include "kit/media/AudioFile.h"
#include "kit/media/Remux.h"
#include "kit/testing/TestEnvironment.h"

#include <cmath>

using namespace kit;

class WriterLengthTest : public kit::testing::AppTest {};

namespace {

float toneAtRate(int64_t frame, int channel, int rate)
{
    return static_cast<float>(0.4 * std::sin(2 * M_PI * (440.0 + 110 * channel) * static_cast<double>(frame) / rate));
}

// Written through an AudioFile in uneven blocks.
void writeTone(const std::string& path, int rate, int channels, int64_t frames)
{
    AudioFileSettings settings;
    settings.sampleRate = rate;
    settings.channels = channels;
    MediaError error;
    auto file = AudioFile::openForWriting(path, settings, &error);
    ASSERT_TRUE(file) << error.description();
    AudioBuffer buffer(file->processingFormat(), 9999);
    for (int64_t done = 0; done < frames;) {
        buffer.frameLength = static_cast<int>(std::min<int64_t>(9999, frames - done));
        for (int i = 0; i < buffer.frameLength; ++i)
            for (int c = 0; c < channels; ++c)
                buffer.samples[static_cast<size_t>(i * channels + c)] = toneAtRate(done + i, c, rate);
        ASSERT_TRUE(file->write(buffer, &error)) << error.description();
        done += buffer.frameLength;
    }
    ASSERT_TRUE(file->close(&error)) << error.description();
}

// The whole sound as the app reads it.
std::vector<float> readAll(const std::string& path)
{
    auto asset = Asset::make(path);
    auto reader = AssetReader::make(asset);
    std::vector<float> all;
    if (!reader || asset->tracks(MediaType::Audio).empty())
        return all;
    auto output = AudioSampleOutput::make(asset->tracks(MediaType::Audio).front());
    reader->addOutput(output);
    if (!reader->startReading())
        return all;
    while (auto buffer = output->next(65536))
        all.insert(all.end(), buffer->samples.begin(), buffer->samples.end());
    return all;
}

} // namespace

TEST_F(WriterLengthTest, ReadsBackEverySampleWrittenWhateverTheLength)
{
    // Around the encoder's 1024-sample frames, and one long enough to be
    // encoded in stretches side by side.
    const int64_t lengths[] = {1, 1023, 1024, 1025, 2047, 2049, 10000, 40 * 44100 + 777};
    for (int rate : {44100, 48000})
        for (int channels : {1, 2})
            for (int64_t frames : lengths) {
                SCOPED_TRACE(std::to_string(rate) + " Hz, " + std::to_string(channels) + " channels, "
                    + std::to_string(frames) + " frames");
                std::string path = (AppPaths::documents() / "length.m4a").string();
                writeTone(path, rate, channels, frames);

                auto track = Asset::make(path)->tracks(MediaType::Audio).at(0);
                EXPECT_EQ(std::llround(track.timeRange.duration().seconds() * rate), frames);
                EXPECT_EQ(AudioFile::openForReading(path)->length(), frames);
                std::vector<float> decoded = readAll(path);
                ASSERT_EQ(static_cast<int64_t>(decoded.size()), frames * channels);
                // The last samples are the last ones written, not a shifted
                // copy (a shift of even 32 samples is an order above the coding noise).
                const int64_t from = std::max<int64_t>(frames - 1024, 2048);
                if (from < frames) {
                    double sum = 0;
                    for (int64_t i = from; i < frames; ++i)
                        for (int c = 0; c < channels; ++c)
                            sum += std::pow(decoded[static_cast<size_t>(i * channels + c)] - toneAtRate(i, c, rate), 2);
                    EXPECT_LT(std::sqrt(sum / static_cast<double>((frames - from) * channels)), 0.03);
                }
            }
}

TEST_F(WriterLengthTest, FilesOnAMillisecondClockStillRead)
{
    // Copied into an MP4 whose clock ticks in milliseconds (as files written
    // before were): the length reads back to within that tick.
    std::string path = (AppPaths::documents() / "samples.m4a").string();
    std::string copy = (AppPaths::documents() / "milliseconds.mp4").string();
    writeTone(path, 44100, 2, 10000);
    ASSERT_TRUE(remuxMedia(path, copy, "mp4"));
    std::vector<float> decoded = readAll(copy);
    EXPECT_NEAR(static_cast<double>(decoded.size()) / 2, 10000, 44.1);
    EXPECT_NEAR(static_cast<double>(AudioFile::openForReading(copy)->length()), 10000, 44.1);
}
