#include "MediaFixtures.h"

#include "kit/base/AppPaths.h"
#include "kit/base/Queue.h"
#include "kit/media/WaveformAnalyzer.h"
#include "kit/media/WaveformImageRenderer.h"
#include "kit/media/detail/LargestMagnitude.h"
#include "kit/testing/TestEnvironment.h"

#include <atomic>
#include <cmath>
#include <limits>

using namespace kit;

class WaveformTest : public kit::testing::AppTest {
protected:
    // One second loud (0.8), one second quiet (0.2), stereo.
    // Each caller names its own file: a second write of the same name would
    // change a file another decode is still reading.
    std::string loudThenQuiet(const std::string& name = "levels.wav")
    {
        std::vector<float> samples;
        for (int i = 0; i < 2 * 8000; ++i) {
            float level = i < 8000 ? 0.8f : 0.2f;
            float value = level * static_cast<float>(std::sin(2 * M_PI * 200.0 * i / 8000));
            samples.push_back(value);
            samples.push_back(value * 0.5f);
        }
        return kit::testing::makeSamples(name, samples, 8000, 2);
    }
};

TEST_F(WaveformTest, PeaksFollowTheLoudnessOnAWorkerQueue)
{
    std::string path = loudThenQuiet();
    std::optional<std::vector<float>> peaks;
    bool answered = false, onMain = false;
    WaveformAnalyzer::computePeaks(path, 10, [&](std::optional<std::vector<float>> result, std::optional<MediaError>) {
        peaks = std::move(result);
        answered = true;
        onMain = isMainThread();
    }, sharedMainQueue());
    ASSERT_TRUE(runUntilDone([&] { return answered; }));
    EXPECT_TRUE(onMain);
    ASSERT_TRUE(peaks);
    ASSERT_EQ(peaks->size(), 10u);
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR((*peaks)[i], i < 5 ? 0.8 : 0.2, 0.01) << i;

    MediaError error;
    EXPECT_FALSE(WaveformAnalyzer::peaks((AppPaths::documents() / "missing.m4a").string(), 10, &error));
    EXPECT_EQ(error.code, MediaError::Code::CannotOpen);
}

TEST_F(WaveformTest, DrawsAFilledCentredPictureInItsColours)
{
    WaveformImageRenderer::Configuration configuration;
    configuration.size = {100, 40};
    configuration.scale = 2;
    configuration.backgroundColor = Color::white();
    configuration.waveColor = Color::rgba(1, 0, 0);
    std::shared_ptr<Image> image;
    std::atomic<bool> answered {false}; // set on the answers queue, polled here
    auto answers = std::make_shared<DispatchQueue>("waveform answers");
    WaveformImageRenderer::render(loudThenQuiet(), configuration, [&](std::shared_ptr<Image> result) {
        image = result;
        answered = true;
    }, answers);
    ASSERT_TRUE(runUntilDone([&] { return answered.load(); }));
    answers->sync([] {});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 200);
    EXPECT_EQ(image->pixelHeight(), 80);
    EXPECT_EQ(image->scale(), 2);
    const uint32_t red = 0xffff0000, white = 0xffffffff;
    EXPECT_EQ(image->pixel(50, 40), red);   // centre of the loud half
    EXPECT_EQ(image->pixel(50, 10), red);   // loud half reaches near the edge
    EXPECT_EQ(image->pixel(50, 0), white);  // but not past the scaling factor
    EXPECT_EQ(image->pixel(150, 40), red);  // quiet half still shows around the middle
    EXPECT_EQ(image->pixel(150, 10), white);
    EXPECT_EQ(image->pixel(150, 70), white);

    configuration.size = {0, 40};
    EXPECT_FALSE(WaveformImageRenderer::render({0.5f}, configuration));
}

// A caller may drop its per-run answer queue while the work is still going:
// the work keeps the queue until it has answered.
TEST_F(WaveformTest, PerRunAnswerQueueDroppedEarlyStillAnswers)
{
    std::atomic<int> answers{0};
    std::weak_ptr<Queue> peaksQueue, pictureQueue;
    {
        auto queue = std::make_shared<DispatchQueue>("per-run peaks");
        peaksQueue = queue;
        WaveformAnalyzer::computePeaks(loudThenQuiet("peaks.wav"), 4,
            [&](std::optional<std::vector<float>> peaks, std::optional<MediaError>) { answers += peaks ? 1 : 100; }, queue);
    }
    {
        auto queue = std::make_shared<DispatchQueue>("per-run picture");
        pictureQueue = queue;
        WaveformImageRenderer::Configuration configuration;
        configuration.size = {20, 10};
        WaveformImageRenderer::render(loudThenQuiet("picture.wav"), configuration,
            [&](std::shared_ptr<Image> image) { answers += image ? 1 : 100; }, queue);
    }
    // Decoding twice may take long on a loaded machine: a generous limit, not a wait.
    ASSERT_TRUE(runUntilDone([&] { return answers >= 2 && peaksQueue.expired() && pictureQueue.expired(); }));
    EXPECT_EQ(answers, 2); // a failed run answers 100
}

namespace {

// Peaks as they were first worked out: each sample's slice found by its own
// division. The analyzer must give exactly these.
std::vector<float> peaksBySampleDivision(const std::vector<float>& samples, int channels, int64_t length, int count)
{
    std::vector<float> peaks(static_cast<size_t>(count), 0.0f);
    int64_t frames = static_cast<int64_t>(samples.size()) / channels;
    for (int64_t i = 0; i < frames; ++i) {
        float peak = 0;
        for (int c = 0; c < channels; ++c)
            peak = std::max(peak, std::fabs(samples[static_cast<size_t>(i * channels + c)]));
        int64_t slice = std::min<int64_t>(count - 1, i * count / length);
        peaks[static_cast<size_t>(slice)] = std::max(peaks[static_cast<size_t>(slice)], peak);
    }
    for (float& peak : peaks)
        peak = std::min(peak, 1.0f);
    return peaks;
}

} // namespace

TEST_F(WaveformTest, SlicesMatchASliceWorkedOutForEverySample)
{
    struct Row {
        const char* what;
        int channels;
        int64_t frames;
    };
    // A short file read in one pass, and a long one read in parts side by
    // side (each from its own decoder), whose seams must lose, double or
    // misplace no sample.
    const Row rows[] = {{"short stereo", 2, 3 * 8000 + 37}, {"long mono, in parts", 1, (1 << 22) + 4099}};
    const int rate = 8000;
    for (const Row& row : rows) {
        // A level that changes every few samples and is never 0, so a sample in the wrong slice (or lost) shows.
        std::vector<float> written;
        for (int64_t i = 0; i < row.frames; ++i) {
            float level = static_cast<float>((1 + (i * 7919) % 1000) / 1001.0);
            written.push_back(level * (i % 2 ? 1.0f : -1.0f));
            if (row.channels == 2)
                written.push_back(level * 0.5f);
        }
        std::string path = kit::testing::makeSamples("slices.wav", written, rate, row.channels);
        std::vector<float> decoded = kit::testing::decodeAll(path);
        ASSERT_EQ(static_cast<int64_t>(decoded.size()), row.frames * row.channels) << row.what;

        // Slices that divide the length, that don't, one, more slices than samples fill, and one a sample.
        for (int count : {1, 7, 1000, 24037, 40000, static_cast<int>(row.frames)}) {
            auto peaks = WaveformAnalyzer::peaks(path, count);
            ASSERT_TRUE(peaks) << row.what << ", " << count;
            EXPECT_EQ(*peaks, peaksBySampleDivision(decoded, row.channels, row.frames, count)) << row.what << ", " << count;
        }
    }
}

// The loudest sample of a run counts wherever it lies: in any lane, in the
// tail after the last whole group, in a run too short for groups; a sample
// that is not a number never counts, and a louder slice so far stays.
TEST(WaveformPeaks, TheLoudestSampleOfARunCountsWhereverItLies)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        const char* what;
        float loudest;   // placed at each position in turn
        float elsewhere; // put 16 places on (around the run), where the same lane meets it
        float floor;     // the slice's peak so far
        float expected;
    };
    const Row rows[] = {
        {"a loud positive sample", 0.75f, 0.25f, 0.0f, 0.75f},
        {"a loud negative sample", -0.875f, 0.25f, 0.0f, 0.875f},
        {"a louder slice so far", 0.75f, -0.5f, 0.9f, 0.9f},
        {"a sample that is not a number", nan, -0.5f, 0.0f, 0.5f},
    };
    for (const Row& row : rows)
        for (size_t count = 1; count <= 70; ++count)
            for (size_t at = 0; at < count; ++at) {
                // Quiet samples that all differ, each quieter than the two placed ones.
                std::vector<float> samples(count);
                for (size_t i = 0; i < count; ++i)
                    samples[i] = (i % 2 ? -1.0f : 1.0f) * 0.001f * static_cast<float>(i % 97 + 1);
                samples[at] = row.loudest;
                if (count > 1)
                    samples[(at + 16) % count != at ? (at + 16) % count : (at + 1) % count] = row.elsewhere;
                const float expected = count > 1 || !std::isnan(row.loudest) ? row.expected : row.floor;
                EXPECT_EQ(media_detail::largestMagnitude(samples.data(), count, row.floor), expected)
                    << row.what << ", " << count << " samples, at " << at;
            }
    EXPECT_EQ(media_detail::largestMagnitude(nullptr, 0, 0.25f), 0.25f);
}
