// Join, reverse, cut and add audio on generated clips.
#include "GeneratorFixtures.h"
#include "MediaFixtures.h"

#include "kit/base/AppPaths.h"

#include <cmath>

using namespace generator_testing;

namespace {

class OperationsTest : public GeneratorTest {
protected:
    // Makes a 64x36 clip with one frame per colour, each shown for frameSeconds. Three colours at
    // 1 second give frames at 0, 1 and 2 and a length of 3. With toneSeconds left at 0 the clip is
    // the silent kind.
    std::filesystem::path clip(const std::string& name, const std::vector<uint32_t>& colours, double frameSeconds,
        double toneSeconds = 0)
    {
        std::vector<kit::testing::ColourFrame> frames;
        for (size_t i = 0; i < colours.size(); ++i)
            frames.push_back({static_cast<double>(i) * frameSeconds, 0xff000000u | colours[i]});
        return kit::testing::makeColourVideo(name, 64, 36, frames, static_cast<double>(colours.size()) * frameSeconds,
            toneSeconds);
    }

    // Loudness (RMS) of the file's sound between two times.
    static double loudness(const std::filesystem::path& path, double from, double to)
    {
        int rate = 0, channels = 0;
        auto samples = kit::testing::decodeAll(path.string(), &rate, &channels);
        if (rate == 0 || channels == 0)
            return 0;
        // The time is cut to whole sample frames before multiplying by the channels, so the index
        // always starts on the first channel. 0.5 seconds of stereo at 44100 Hz gives 22050 * 2 =
        // 44100.
        size_t first = static_cast<size_t>(from * rate) * channels;
        size_t last = std::min(samples.size(), static_cast<size_t>(to * rate) * channels);
        double sum = 0;
        for (size_t i = first; i < last; ++i)
            sum += samples[i] * samples[i];
        // A range that starts past the end of the sound leaves last <= first and counts as
        // silence, which also avoids dividing by zero.
        return last > first ? std::sqrt(sum / static_cast<double>(last - first)) : 0;
    }

    // Freed before the test's home goes, so no operation still writes into it.
    void TearDown() override
    {
        generator.reset();
        GeneratorTest::TearDown();
    }

    // Held by pointer so that a test can destroy the generator while its operation is still under
    // way.
    std::unique_ptr<VideoGenerator> generator = std::make_unique<VideoGenerator>();
};

} // namespace

// The clips lie at 0 to 3, 3 to 5 and 5 to 8 seconds, 8 in all. The .DS_Store entry in the list
// adds nothing and does not make the join fail.
TEST_F(OperationsTest, AJoinedClipWithoutSoundKeepsItsPictureOverSilence)
{
    auto first = clip("first.mp4", {0xff0000, 0xff0000, 0xff0000}, 1, 3);
    auto silent = clip("silent.MOV", {0x00ff00, 0x00ff00}, 1);
    auto last = clip("last.m4v", {0x0000ff, 0x0000ff, 0x0000ff}, 1, 3);
    auto outcome = await([&](VideoGenerator::Completion done) {
        generator->joinVideos({first, kit::AppPaths::documents() / ".DS_Store", silent, last}, std::move(done));
    });
    ASSERT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.onMain);
    ASSERT_TRUE(outcome.result->succeeded()) << outcome.result->error()->localizedDescription();
    // The name comes from the default outputFileName, so this depends on the settings being at
    // their start values.
    EXPECT_EQ(*outcome.result->url(), kit::AppPaths::documents() / "movie.m4v");

    auto video = readVideo(*outcome.result->url());
    EXPECT_NEAR(video.videoSeconds, 8, 0.05);
    // Finds the colour on screen at a given time: that of the last frame starting no later than
    // it. Frames must be in time order, and the small allowance covers rounding in the frame
    // times.
    auto colourAt = [&](double seconds) {
        uint32_t colour = 0;
        for (const auto& frame : video.frames)
            if (frame.time.seconds() <= seconds + 1e-6)
                colour = frame.centre;
        return colour;
    };
    EXPECT_TRUE(near(colourAt(1.5), 0xffff0000u)) << std::hex << colourAt(1.5);
    EXPECT_TRUE(near(colourAt(4.0), 0xff00ff00u)) << std::hex << colourAt(4.0);
    EXPECT_TRUE(near(colourAt(6.5), 0xff0000ffu)) << std::hex << colourAt(6.5);
    // The three windows stay at least 0.2 seconds away from the joins at 3 and 5 seconds, so sound
    // spilling slightly over a join does not count.
    EXPECT_GT(loudness(*outcome.result->url(), 0.5, 2.5), 0.2);
    EXPECT_LT(loudness(*outcome.result->url(), 3.2, 4.8), 0.01);
    EXPECT_GT(loudness(*outcome.result->url(), 5.5, 7.5), 0.2);
}

TEST_F(OperationsTest, ExtensionRulesDifferBetweenJoinAndReverse)
{
    ASSERT_TRUE(kit::writeFileAtomically(kit::AppPaths::documents() / ".DS_Store", "x"));
    ASSERT_TRUE(kit::writeFileAtomically(kit::AppPaths::documents() / "notes.txt", "x"));
    // Both files exist on disk, so the error comes from neither being accepted as a video, not
    // from a file that can't be found.
    auto nothing = await([&](VideoGenerator::Completion done) {
        generator->joinVideos({kit::AppPaths::documents() / ".DS_Store", kit::AppPaths::documents() / "notes.txt"},
            std::move(done));
    });
    ASSERT_EQ(nothing.calls, 1);
    EXPECT_EQ(nothing.result->error()->code(), CustomError::kMissingVideoURLs);

    auto capitals = clip("clip.MOV", {0xff0000, 0x00ff00}, 1);
    auto joined = await([&](VideoGenerator::Completion done) { generator->joinVideos({capitals}, std::move(done)); });
    EXPECT_TRUE(joined.result->succeeded());
    // The same file that has just been joined is refused here, because reversing does not accept
    // the extension in capitals.
    auto reversed = await([&](VideoGenerator::Completion done) { generator->reverseVideo(capitals, std::move(done)); });
    ASSERT_EQ(reversed.calls, 1);
    EXPECT_TRUE(reversed.onMain);
    EXPECT_EQ(reversed.result->error()->code(), CustomError::kUnsupportedVideoType);
    auto lower = kit::AppPaths::documents() / "clip.mov";
    // A byte-for-byte copy, so the name is the only difference between the refused clip and the
    // accepted one.
    std::filesystem::copy_file(capitals, lower);
    auto accepted = await([&](VideoGenerator::Completion done) { generator->reverseVideo(lower, std::move(done)); });
    EXPECT_TRUE(accepted.result->succeeded());
}

// Five different colours show the order frame by frame: frame 0 must carry colours[4] and frame 4
// colours[0], while the times still run 0, 1, 2, 3, 4.
TEST_F(OperationsTest, ReversingWritesTheFramesBackwardsAtTheForwardTimes)
{
    const std::vector<uint32_t> colours = {0xff0000, 0x00ff00, 0x0000ff, 0xffff00, 0x00ffff};
    auto forward = clip("forward.mp4", colours, 1);
    auto outcome = await([&](VideoGenerator::Completion done) { generator->reverseVideo(forward, std::move(done)); });
    ASSERT_EQ(outcome.calls, 1);
    ASSERT_TRUE(outcome.result->succeeded()) << outcome.result->error()->localizedDescription();
    auto video = readVideo(*outcome.result->url());
    // Has to stop the test on a mismatch, as the loop indexes frames by the number of colours.
    ASSERT_EQ(video.frames.size(), colours.size());
    for (size_t i = 0; i < colours.size(); ++i) {
        EXPECT_NEAR(video.frames[i].time.seconds(), static_cast<double>(i), 0.002);
        EXPECT_TRUE(near(video.frames[i].centre, 0xff000000u | colours[colours.size() - 1 - i]))
            << i << " " << std::hex << video.frames[i].centre;
    }
}

TEST_F(OperationsTest, ReversingMoreThanOnePassKeepsEveryFrame)
{
    // 250 frames: three passes (100, 100, 50), each block its own colour.
    std::vector<uint32_t> colours;
    // Frames within a block look alike, so this test catches passes that are lost, repeated or
    // swapped, but not a wrong order inside one pass. The five-colour test above covers the order
    // of single frames.
    for (int i = 0; i < 250; ++i)
        colours.push_back(i < 100 ? 0xff0000 : i < 200 ? 0x00ff00 : 0x0000ff);
    auto forward = clip("long.mp4", colours, 0.04);
    auto outcome = await([&](VideoGenerator::Completion done) { generator->reverseVideo(forward, std::move(done)); });
    ASSERT_TRUE(outcome.result->succeeded()) << outcome.result->error()->localizedDescription();
    auto video = readVideo(*outcome.result->url());
    ASSERT_EQ(video.frames.size(), 250u);
    for (size_t i = 0; i < 250; ++i) {
        // Backwards, the 50 blue frames come first, then 100 green and 100 red, so the colour
        // changes at 50 and 150 instead of 100 and 200.
        uint32_t expected = i < 50 ? 0xff0000ffu : i < 150 ? 0xff00ff00u : 0xffff0000u;
        ASSERT_TRUE(near(video.frames[i].centre, expected)) << i << " " << std::hex << video.frames[i].centre;
        ASSERT_NEAR(video.frames[i].time.seconds(), static_cast<double>(i) * 0.04, 0.002) << i;
    }
}

// From 2 to 100 in a 10 second clip leaves 10 - 2 = 8 seconds, for the picture and the sound
// alike. A start below 0, by contrast, is refused with an error and not moved to 0.
TEST_F(OperationsTest, CuttingPastTheEndStopsAtTheEnd)
{
    auto ten = clip("ten.mp4", std::vector<uint32_t>(10, 0x808080), 1, 10);
    auto outcome = await([&](VideoGenerator::Completion done) { generator->cutVideo(ten, 2.0, 100.0, std::move(done)); });
    ASSERT_EQ(outcome.calls, 1);
    ASSERT_TRUE(outcome.result->succeeded()) << outcome.result->error()->localizedDescription();
    auto video = readVideo(*outcome.result->url());
    EXPECT_NEAR(video.videoSeconds, 8, 0.05);
    EXPECT_NEAR(video.soundSeconds, 8, 0.1);

    auto negative = await([&](VideoGenerator::Completion done) { generator->cutVideo(ten, -1.0, 5.0, std::move(done)); });
    ASSERT_EQ(negative.calls, 1);
    EXPECT_EQ(negative.result->error()->code(), CustomError::kFailedToReadStartTime);
}

// The 30 second tone must end with the 10 second picture and not lengthen the file. The count of
// 10 frames shows that no picture was lost or added on the way.
TEST_F(OperationsTest, AddedAudioIsCutAtTheVideosLength)
{
    auto picture = clip("picture.mp4", std::vector<uint32_t>(10, 0x336699), 1);
    auto track = kit::testing::makeTone("track.m4a", 30);
    auto outcome = await([&](VideoGenerator::Completion done) {
        generator->addAudioToVideo(picture, track, std::move(done));
    });
    ASSERT_EQ(outcome.calls, 1);
    ASSERT_TRUE(outcome.result->succeeded()) << outcome.result->error()->localizedDescription();
    auto video = readVideo(*outcome.result->url());
    EXPECT_NEAR(video.videoSeconds, 10, 0.05);
    EXPECT_NEAR(video.soundSeconds, 10, 0.1);
    EXPECT_EQ(video.frames.size(), 10u);
}

TEST_F(OperationsTest, AFailedExportIsReportedOnceAsAFailure)
{
    auto picture = clip("picture.mp4", {0xff0000, 0x00ff00}, 1, 2);
    // An unknown preset makes the export session itself impossible, which has its own error code.
    VideoGenerator::updateSettings([](VideoGeneratorSettings& s) { s.exportPreset = "NoSuchPreset"; });
    auto noSession = await([&](VideoGenerator::Completion done) { generator->cutVideo(picture, 0.0, 1.0, std::move(done)); });
    ASSERT_EQ(noSession.calls, 1);
    EXPECT_EQ(noSession.result->error()->code(), CustomError::kFailedToStartAssetExportSession);

    // An empty range exports nothing: a failure, never a success.
    VideoGenerator::resetSettings();
    // With the preset unset again, the failure can only come from the range. Without that reset,
    // this call would fail for the same reason as the one before and prove nothing.
    auto empty = await([&](VideoGenerator::Completion done) { generator->cutVideo(picture, 1.5, 1.5, std::move(done)); });
    ASSERT_EQ(empty.calls, 1);
    EXPECT_FALSE(empty.result->succeeded());
    // Neither failed export may leave a file under the output name.
    EXPECT_FALSE(std::filesystem::exists(kit::AppPaths::documents() / "movie.m4v"));
}

TEST_F(OperationsTest, AReverseWhoseGeneratorIsGoneFinishesAndReportsOnce)
{
    const std::vector<uint32_t> colours = {0xff0000, 0x00ff00, 0x0000ff};
    auto forward = clip("forward.mp4", colours, 1);
    std::vector<VideoGeneratorResult> results;
    // Started without await, because the generator has to be destroyed between the start and the
    // wait. Each report is kept, so a second one would show in the count.
    generator->reverseVideo(forward, [&](VideoGeneratorResult result) { results.push_back(std::move(result)); });
    // The operation must not depend on the generator object from here on: it still has to write
    // the file and report.
    generator.reset();
    ASSERT_TRUE(runUntilDone([&] { return !results.empty(); }));
    // Leaves time for a late second report before the count is checked.
    runFor(1);
    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0].succeeded()) << results[0].error()->localizedDescription();
    auto video = readVideo(*results[0].url());
    ASSERT_EQ(video.frames.size(), colours.size());
    // Blue was the last colour going forward, so finding it first shows that the clip really was
    // reversed and not just copied.
    EXPECT_TRUE(near(video.frames[0].centre, 0xff0000ffu)) << std::hex << video.frames[0].centre;
}
