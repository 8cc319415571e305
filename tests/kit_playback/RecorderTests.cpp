/*
 * Records from generated tones, files and a simulated device on the test clock, then reads the
 * results back to compare length, level and content. A recorder is made from a path, settings and
 * a capture source; it gathers sound while the clock runs, and it turns its take into the final
 * file on stop() or when it is destroyed. Until then the take lies in the run's scratch folder,
 * where a later run could find and recover it. Most lengths are checked against the clock time
 * spent recording, with pauses left out.
 */
#include "kit/base/AppPaths.h"
#include "kit/base/ScratchFolder.h"
#include "kit/media/Asset.h"
#include "kit/media/AudioFile.h"
#include "kit/playback/AudioRecorder.h"
#include "kit/testing/TestEnvironment.h"

#include "../kit_media/MediaFixtures.h"

#include <cmath>
#include <filesystem>
#include <fstream>

using namespace kit;

namespace {

class RecorderTest : public kit::testing::AppTest {
protected:
    // Files go into the app's documents folder, since the recorder refuses a path outside the
    // app's own places.
    std::string path(const std::string& name) { return (AppPaths::documents() / name).string(); }
};

// Root mean square over the half-open range from..to. The range must not be empty, or the division
// is 0/0, and the caller has to make sure that samples reaches as far as to.
double rms(const std::vector<float>& samples, size_t from, size_t to)
{
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += samples[i] * samples[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

TEST_F(RecorderTest, ToneRecordingHasTheClockDurationAndDecodes)
{
    struct Case {
        AudioRecorderSettings::Format format;
        const char* name;
    };
    for (auto [format, name] : {Case{AudioRecorderSettings::Format::ALAC, "alac.m4a"},
             Case{AudioRecorderSettings::Format::AAC, "aac.m4a"}}) {
        SCOPED_TRACE(name);
        std::string file = path(name);
        // An existing file at the target must be replaced by the recording and not make it fail.
        std::ofstream(file) << "an older recording";
        AudioRecorderSettings settings;
        settings.format = format;
        auto recorder = AudioRecorder::make(file, settings, nullptr, AudioCaptureSource::makeTone(440, 0.5));
        ASSERT_TRUE(recorder);
        int finished = 0;
        // One success gives 1, a repeated success 2, and a failure at least 100, so a single check
        // for 1 covers the outcome and the count.
        recorder->onFinishRecording = [&](bool ok) { finished += ok ? 1 : 100; };
        recorder->setMeteringEnabled(true);
        ASSERT_TRUE(recorder->prepareToRecord());
        ASSERT_TRUE(recorder->record());
        runFor(1.5);
        recorder->updateMeters();
        // The expected level in decibels is about -9.0 for the average and, below, about -6.0 for
        // the peak of a sine with amplitude 0.5.
        EXPECT_NEAR(recorder->averagePower(0), 20 * std::log10(0.5 / std::sqrt(2.0)), 0.5);
        EXPECT_NEAR(recorder->peakPower(0), 20 * std::log10(0.5), 0.5);
        // Paused time is not recorded.
        recorder->pause();
        runFor(4);
        ASSERT_TRUE(recorder->record());
        runFor(0.5);
        // 1.5 seconds before the pause and 0.5 after it; the four seconds in between don't count.
        EXPECT_DOUBLE_EQ(recorder->currentTime(), 2.0);
        recorder->stop();
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(recorder->currentTime(), 0);

        auto asset = Asset::make(file);
        EXPECT_NEAR(asset->duration().seconds(), 2.0, 0.05);
        int rate = 0;
        int channels = 0;
        auto samples = kit::testing::decodeAll(file, &rate, &channels);
        EXPECT_EQ(rate, 44100);
        EXPECT_EQ(channels, 1);
        // Two seconds are about 88200 samples. This also guards the range read next, which leaves
        // out both ends of the recording.
        ASSERT_GT(samples.size(), 80000u);
        EXPECT_NEAR(rms(samples, 10000, 80000), 0.5 / std::sqrt(2.0), 0.02);
    }
}

// Captures like a sound card: whatever the clock says has come in since the
// last read, asked for or not, until it is paused.
class ClockedDeviceSource final : public AudioCaptureSource {
public:
    bool isDevice() const override { return true; }
    bool start(int sampleRate, int channels, MediaError*) override
    {
        m_rate = sampleRate;
        m_channels = channels;
        // Sound is counted from this moment, so the first read delivers what has built up since
        // the start.
        m_since = kit::clock().now();
        return true;
    }
    void stop() override {}
    void setPaused(bool paused) override
    {
        m_paused = paused;
        m_since = kit::clock().now(); // a device drops what it held
    }
    // The requested frame count is ignored, as a device delivers what has come in. A tenth of a
    // second at 44100 gives 4410 frames however many were asked for.
    bool read(int, std::vector<float>& out) override
    {
        double now = kit::clock().now();
        if (!m_paused) {
            auto frames = static_cast<size_t>(std::llround((now - m_since) * m_rate));
            // A constant level is enough here, because the test using this source checks only the
            // length.
            out.insert(out.end(), frames * static_cast<size_t>(m_channels), 0.25f);
        }
        // Moved on even while paused, so a read during a pause discards that stretch and it can't
        // turn up later.
        m_since = now;
        return true;
    }

private:
    int m_rate = 44100;
    int m_channels = 1;
    double m_since = 0;
    bool m_paused = false;
};

TEST_F(RecorderTest, ADeviceRecordingHoldsOnlyTheRecordedTime)
{
    std::string file = path("device.m4a");
    auto recorder = AudioRecorder::make(file, AudioRecorderSettings(), nullptr, std::make_unique<ClockedDeviceSource>());
    ASSERT_TRUE(recorder);
    ASSERT_TRUE(recorder->prepareToRecord());
    // This source starts gathering as soon as it is started, so a recorder that kept what came in
    // before record() would end up with a second too much.
    runFor(1); // prepared, not yet recording
    ASSERT_TRUE(recorder->record());
    runFor(2);
    recorder->pause();
    runFor(3);
    ASSERT_TRUE(recorder->record());
    runFor(2);
    // Two stretches of two seconds. The second after preparing and the three paused ones are left
    // out; with them the total would be 8.
    EXPECT_DOUBLE_EQ(recorder->currentTime(), 4.0);
    recorder->stop();
    EXPECT_NEAR(Asset::make(file)->duration().seconds(), 4.0, 0.05);
}

// What a crash would leave is the take as it is on disk at that moment: it
// must hold all but the last second, and become a complete file.
TEST_F(RecorderTest, ATakeOnDiskHoldsAllButItsLastSecondAndIsRecovered)
{
    namespace fs = std::filesystem;
    constexpr double recorded = 3.3;
    for (auto format : {AudioRecorderSettings::Format::ALAC, AudioRecorderSettings::Format::AAC}) {
        SCOPED_TRACE(static_cast<int>(format));
        // Removes the files of the pass before, as the folder is expected to be empty while the
        // take is running.
        fs::remove_all(AppPaths::documents());
        AudioRecorderSettings settings;
        settings.format = format;
        const std::string file = path("take.m4a");
        auto recorder = AudioRecorder::make(file, settings, nullptr, AudioCaptureSource::makeTone(440, 0.5));
        // No prepareToRecord() here: record() has to prepare by itself.
        ASSERT_TRUE(recorder && recorder->record());
        runFor(recorded);

        EXPECT_TRUE(fs::is_empty(AppPaths::documents())) << "the take is scratch, not a file of the user's";
        std::vector<fs::path> onDisk;
        for (auto& entry : fs::directory_iterator(ScratchFolder::kept()))
            onDisk.push_back(entry.path());
        ASSERT_EQ(onDisk.size(), 1u);
        EXPECT_TRUE(AudioRecorder::interruptedTakes().empty()) << "this run still records it";
        // The take as a killed run leaves it: in the kept part of a run folder whose lock is gone.
        const fs::path goneRun = ScratchFolder::current().parent_path() / "run-ended" / "kept";
        fs::create_directories(goneRun);
        const fs::path crashed = goneRun / onDisk[0].filename();
        fs::copy_file(onDisk[0], crashed);
        // Only the copy is listed, although the live take is still on disk in this run's folder.
        ASSERT_EQ(AudioRecorder::interruptedTakes(), std::vector<fs::path> {crashed});

        MediaError error;
        // Recovery writes the new file and moves the take into this run's kept folder, returning
        // its new path. The caller removes it when done.
        const auto claimed = AudioRecorder::recoverTake(crashed, path("recovered.m4a"), &error);
        ASSERT_TRUE(claimed) << error.message;
        EXPECT_FALSE(fs::exists(crashed));
        EXPECT_EQ(claimed->parent_path(), ScratchFolder::kept()) << "this run's now, until it lets go";
        fs::remove(*claimed);
        EXPECT_TRUE(AudioRecorder::interruptedTakes().empty());
        // The take is no longer at its old path, so a second attempt has nothing to claim and
        // reports NotAllowed.
        EXPECT_FALSE(AudioRecorder::recoverTake(crashed, path("again.m4a"), &error)) << "recovered once only";
        EXPECT_EQ(error.code, MediaError::Code::NotAllowed);
        const auto recovered = kit::testing::decodeAll(path("recovered.m4a"));
        // Between about 101430 and 145530 samples, that is 2.3 to 3.3 seconds.
        EXPECT_GE(recovered.size(), static_cast<size_t>((recorded - 1) * 44100));
        EXPECT_LE(recovered.size(), static_cast<size_t>(recorded * 44100));
        // The tone from its first sample: the encoder's priming stays hidden.
        ASSERT_GT(recovered.size(), 2000u);
        // Compares single samples with the ideal sine. At sample 200 the wave is near a zero
        // crossing and changes by about 0.03 a sample, so a shift of only two samples already
        // fails.
        for (int i : {200, 1000, 2000})
            EXPECT_NEAR(recovered[i], 0.5 * std::sin(2 * M_PI * 440 * i / 44100), 0.03) << i;

        recorder->stop();
        // The tolerance is half a frame, so the length must be exact: 145530 frames for 3.3
        // seconds.
        EXPECT_NEAR(Asset::make(file)->duration().seconds(), recorded, 0.5 / 44100) << "as long as what was recorded";
        EXPECT_FALSE(fs::exists(onDisk[0])) << "a finished take leaves only its file";
        // Takes away the made-up ended run, so the next format starts without it.
        fs::remove_all(goneRun.parent_path());
    }
}

TEST_F(RecorderTest, ARecorderThatGoesAwayLeavesAValidFile)
{
    std::string source = kit::testing::makeTone("source.wav", 0.5, 440);
    std::string file = path("cut.m4a");
    {
        // The recorder lives only in this block and is not stopped. Its destruction must complete
        // the file, which is opened right after.
        auto recorder = AudioRecorder::make(file, {}, nullptr, AudioCaptureSource::makeFile(source));
        ASSERT_TRUE(recorder);
        ASSERT_TRUE(recorder->record());
        runFor(1.0);
    }
    auto asset = Asset::make(file);
    EXPECT_NEAR(asset->duration().seconds(), 1.0, 0.05);
    auto samples = kit::testing::decodeAll(file);
    ASSERT_GT(samples.size(), 40000u);
    // The file's sound, then silence after its end.
    EXPECT_GT(rms(samples, 4000, 18000), 0.3);
    // The source ends at sample 22050, half a second in. The two ranges keep well clear of that
    // edge, so the change from sound to silence can't blur either result.
    EXPECT_LT(rms(samples, 26000, 40000), 0.01);
}

TEST_F(RecorderTest, RefusesPathsOutsideTheAppAndBadSettings)
{
    MediaError error;
    EXPECT_FALSE(AudioRecorder::make("/etc/kickmora.m4a", {}, &error));
    EXPECT_EQ(error.code, MediaError::Code::NotAllowed);
    AudioRecorderSettings stereoPlus;
    // The path is a permitted one this time, so the refusal comes from the six channels.
    stereoPlus.channels = 6;
    EXPECT_FALSE(AudioRecorder::make(path("x.m4a"), stereoPlus, &error));
}

// A machine with no microphone records what $KICKMORA_CAPTURE names: a
// generated tone or a file; unset, the device or silence.
TEST_F(RecorderTest, HeadlessCaptureComesFromTheEnvironment)
{
    std::string file = kit::testing::makeTone("voice.wav", 1.0, 440, 44100, 1, 0.25);
    struct Row {
        std::string setting;
        double expectedRms;
    };
    for (const auto& row : {Row{"tone", 0.5 / std::sqrt(2.0)}, Row{file, 0.25 / std::sqrt(2.0)}}) {
        SCOPED_TRACE(row.setting);
        setenv("KICKMORA_CAPTURE", row.setting.c_str(), 1);
        auto source = AudioCaptureSource::makeDefault();
        // Cleared straight after the source is made, so the setting doesn't leak into other tests.
        // The source has to work from what it read when it was made.
        unsetenv("KICKMORA_CAPTURE");
        ASSERT_TRUE(source);
        EXPECT_FALSE(source->isDevice());
        ASSERT_TRUE(source->start(44100, 1));
        std::vector<float> samples;
        ASSERT_TRUE(source->read(22050, samples));
        ASSERT_EQ(samples.size(), 22050u);
        // About 0.354 for the generated tone and 0.177 for the file, far enough apart to tell
        // which source was used.
        EXPECT_NEAR(rms(samples, 1000, 22050), row.expectedRms, 0.02);
        source->stop();
    }
}

// A long take is read whole to find its length (each of its half-second
// fragments tells part of it): six minutes of a tone in the recorder's own
// format are far more than a source that might never end may send while it
// opens. Its own file is opened whatever its length, so it becomes the file.
TEST_F(RecorderTest, ATakeOfAnyLengthBecomesItsFile)
{
    constexpr double seconds = 360;
    AudioRecorderSettings settings;
    settings.format = AudioRecorderSettings::Format::ALAC;
    const std::string file = path("long.m4a");
    auto recorder = AudioRecorder::make(file, settings, nullptr, AudioCaptureSource::makeTone(440, 0.5));
    ASSERT_TRUE(recorder && recorder->record());
    runFor(seconds);
    MediaError error;
    EXPECT_TRUE(recorder->stop(&error)) << error.message;

    ASSERT_TRUE(std::filesystem::exists(file)) << "the take became no file";
    // Over 360 seconds this is about 67 kilobytes a second, which rules out a file that is cut
    // short or nearly empty.
    EXPECT_GT(std::filesystem::file_size(file), 24'000'000u) << "as large as such a take is";
    auto read = AudioFile::openForReading(file, &error);
    ASSERT_TRUE(read) << error.message;
    // Exact to the frame: 360 seconds at 44100 are 15876000 frames.
    EXPECT_EQ(read->length(), static_cast<int64_t>(seconds * settings.sampleRate));
    for (const auto& entry : std::filesystem::directory_iterator(AppPaths::documents()))
        EXPECT_EQ(entry.path(), std::filesystem::path(file)) << "a finished take leaves only its file";
}

} // namespace
