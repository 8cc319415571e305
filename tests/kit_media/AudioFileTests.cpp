/*
 * Writes a sine through AudioFile in several codecs and reads it back, comparing codec, length, a
 * sample in the middle and a read after a seek. A second case reads an MP3 stream whose layout
 * changes on the way. Writing runs open, write, close, and the file is reopened after the close
 * has succeeded.
 */
#include "MediaFixtures.h"

#include "kit/base/AppPaths.h"
#include "kit/media/AudioFile.h"
#include "kit/testing/TestEnvironment.h"

#include <cmath>
#include <cstdlib>

using namespace kit;

class AudioFileTest : public kit::testing::AppTest {};

TEST_F(AudioFileTest, RoundTripsInEveryWrittenFormat)
{
    struct Case {
        const char* name;
        AudioFileSettings::Codec codec;
        int tolerance; // frames of encoder padding allowed
    };
    // ALAC and PCM16 are lossless and must give back the exact length; AAC is allowed one block of
    // 1024 frames.
    const Case cases[] = {
        {"a.m4a", AudioFileSettings::Codec::AAC, 1024},
        {"b.m4a", AudioFileSettings::Codec::ALAC, 0},
        {"c.wav", AudioFileSettings::Codec::PCM16, 0},
        {"d.mp3", AudioFileSettings::Codec::MP3, 2304}, // the length read is an estimate: two frames
    };
    for (const auto& c : cases) {
        AudioFileSettings settings;
        settings.codec = c.codec;
        settings.sampleRate = 44100;
        settings.channels = 1;
        std::string path = (AppPaths::documents() / c.name).string();
        MediaError error;
        auto file = AudioFile::openForWriting(path, settings, &error);
        ASSERT_TRUE(file) << c.name << ": " << error.description();
        AudioBuffer buffer(file->processingFormat(), 10000);
        // 441 Hz at 44100 Hz repeats every 100 frames, so the buffer holds exactly 100 cycles and
        // writing it twice joins without a jump.
        for (int i = 0; i < 10000; ++i)
            buffer.samples[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * 441.0 * i / 44100));
        buffer.frameLength = 10000;
        ASSERT_TRUE(file->write(buffer, &error)) << c.name << ": " << error.description();
        ASSERT_TRUE(file->write(buffer, &error)) << c.name << ": " << error.description();
        ASSERT_TRUE(file->close(&error)) << c.name << ": " << error.description();

        auto reading = AudioFile::openForReading(path, &error);
        ASSERT_TRUE(reading) << c.name << ": " << error.description();
        EXPECT_EQ(reading->settings().codec, c.codec) << c.name;
        EXPECT_NEAR(static_cast<double>(reading->length()), 20000, c.tolerance) << c.name;
        auto samples = kit::testing::decodeAll(path);
        EXPECT_NEAR(static_cast<double>(samples.size()), 20000, c.tolerance) << c.name;
        if (samples.size() > 5000) {
            // Frame 5000 lies at a whole number of cycles, where the sine is 0. A shift of one
            // frame would give about 0.031, which is beyond the 0.02 allowed.
            EXPECT_NEAR(samples[5000], 0.5 * std::sin(2 * M_PI * 441.0 * 5000 / 44100), 0.02) << c.name;
        }
        // 5000 of the 20000 frames remain from here, fewer than the 8000 there is room for, so
        // frameLength has to report the short read.
        reading->setFramePosition(15000);
        AudioBuffer tail(reading->processingFormat(), 8000);
        ASSERT_TRUE(reading->read(tail));
        EXPECT_NEAR(tail.frameLength, 5000, c.tolerance) << c.name;
    }
}

// An MP3 whose frames change channel count and rate part-way (two files
// back to back, as a damaged or spliced download can be) reads through,
// each part converted to the file's own format.
TEST_F(AudioFileTest, AStreamThatChangesItsLayoutMidwayReadsThrough)
{
    const auto folder = kit::AppPaths::documents();
    const std::string mono = (folder / "mono.mp3").string(), stereo = (folder / "stereo.mp3").string(),
                      spliced = (folder / "spliced.mp3").string();
    const std::string tone = "ffmpeg -v error -y -f lavfi -i sine=f=440:d=1:sample_rate=";
    ASSERT_EQ(std::system((tone + "44100 -ac 1 -c:a libmp3lame '" + mono + "'").c_str()), 0);
    ASSERT_EQ(std::system((tone + "22050 -ac 2 -c:a libmp3lame '" + stereo + "'").c_str()), 0);
    ASSERT_EQ(std::system(("cat '" + mono + "' '" + stereo + "' '" + mono + "' > '" + spliced + "'").c_str()), 0);

    auto file = AudioFile::openForReading(spliced);
    ASSERT_TRUE(file);
    const auto format = file->processingFormat();
    // The file's format is that of its first part, the mono one, and the stereo part in the middle
    // is converted to it.
    EXPECT_EQ(format.channels, 1);
    AudioBuffer buffer(format, 4096);
    // Counted at the file's rate. Unconverted, the middle second's 22050 frames would pass for
    // half a second and the total would be near 2.5 s.
    int64_t frames = 0;
    double energy = 0;
    // The end shows as a read that gives no frames; a failed read stops the loop as well.
    while (file->read(buffer) && buffer.frameLength > 0) {
        frames += buffer.frameLength;
        for (int i = 0; i < buffer.frameLength; ++i)
            energy += buffer.samples[static_cast<size_t>(i)] * buffer.samples[static_cast<size_t>(i)];
    }
    // Three seconds of tone at the file's rate, give or take the coders' padding.
    EXPECT_NEAR(static_cast<double>(frames) / format.sampleRate, 3.0, 0.15);
    // A sine's mean square is half its amplitude squared, here about 0.0078. With one of the three
    // parts silent it would fall to about 0.0052, outside the tolerance.
    EXPECT_NEAR(energy / static_cast<double>(frames), 0.125 * 0.125 / 2, 0.002) << "the tone throughout";
}
