// generate end to end: slides and tones into a file that kit's reader reads back.
#include "GeneratorFixtures.h"
#include "HeldCores.h"
#include "MediaFixtures.h"
#include "SoundPackets.h"

#include "VideoEditor/VideoGeneratorSound.h"

#include "kit/base/AppPaths.h"
#include "kit/base/Queue.h"
#include "kit/media/ExportSession.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace generator_testing;

namespace {

const uint32_t kColours[] = {0xff0000, 0x00ff00, 0x0000ff, 0xffff00, 0x00ffff};

std::vector<kit::ImagePtr> fiveSlides()
{
    std::vector<kit::ImagePtr> slides;
    for (uint32_t colour : kColours)
        slides.push_back(solidImage(1280, 720, colour));
    return slides;
}

class GenerateTest : public GeneratorTest {
protected:
    void expectFrames(const MadeVideo& video, const std::vector<double>& times, size_t colours)
    {
        ASSERT_EQ(video.frames.size(), times.size());
        for (size_t i = 0; i < times.size(); ++i) {
            EXPECT_NEAR(video.frames[i].time.seconds(), times[i], 0.002) << "frame " << i;
            EXPECT_TRUE(near(video.frames[i].centre, 0xff000000u | kColours[i % colours]))
                << "frame " << i << " " << std::hex << video.frames[i].centre;
        }
    }
};

} // namespace

TEST_F(GenerateTest, SlidesSpreadOverTheTrackAndThePictureEndsAtTheLimit)
{
    struct Row {
        double track;
        std::vector<double> frameTimes;
        double audioSeconds;
    };
    const Row rows[] = {
        {20, {0, 4, 8, 12, 16}, 20},
        {60, {0, 5, 10, 15, 20}, 25},
    };
    for (const auto& row : rows) {
        auto tone = kit::testing::makeTone("track" + std::to_string(static_cast<int>(row.track)) + ".m4a", row.track);
        VideoGenerator::updateSettings([](VideoGeneratorSettings& s) {
            s.videoLengthLimit = 25;
            s.rescaleSingleImage = false;
            s.outputFileName = "score";
        });
        auto outcome = generate(VideoGenerator::shared(), fiveSlides(), {tone}, VideoGeneratorType::singleAudioMultipleImage);
        ASSERT_EQ(outcome.calls, 1);
        EXPECT_TRUE(outcome.onMain);
        ASSERT_TRUE(outcome.result->succeeded()) << outcome.result->error()->localizedDescription();
        EXPECT_EQ(*outcome.result->url(), kit::AppPaths::documents() / "score.m4v");

        auto video = readVideo(*outcome.result->url());
        EXPECT_TRUE(video.completed);
        EXPECT_EQ(video.size.width, 1280);
        EXPECT_EQ(video.size.height, 720);
        expectFrames(video, row.frameTimes, 5);
        EXPECT_NEAR(video.videoSeconds, 25, 0.05);
        EXPECT_NEAR(video.soundSeconds, row.audioSeconds, 0.1);
        EXPECT_FALSE(VideoGenerator::shared().isGenerating());
        EXPECT_TRUE(VideoGenerator::shared().images().empty());
    }
}

TEST_F(GenerateTest, EachTypeTimesItsFrames)
{
    struct Row {
        const char* what;
        VideoGeneratorType type;
        int images;
        std::vector<double> tracks;
        std::vector<double> frameTimes;
        double audioSeconds;
    };
    const Row rows[] = {
        // one image per track; a track of a second or less shows for minSingleVideoDuration
        {"multiple", VideoGeneratorType::multiple, 3, {4, 1, 6}, {0, 4, 7}, 11},
        // the first image twice, one whole step apart
        {"single", VideoGeneratorType::single, 1, {9}, {0, 5}, 9},
    };
    for (const auto& row : rows) {
        std::vector<std::filesystem::path> tracks;
        for (size_t i = 0; i < row.tracks.size(); ++i)
            tracks.push_back(kit::testing::makeTone(std::string(row.what) + std::to_string(i) + ".m4a", row.tracks[i]));
        std::vector<kit::ImagePtr> images;
        for (int i = 0; i < row.images; ++i)
            images.push_back(solidImage(1280, 720, kColours[i]));
        VideoGenerator::updateSettings([](VideoGeneratorSettings& s) {
            s.videoLengthLimit = 20;
            s.rescaleSingleImage = false;
        });
        auto outcome = generate(VideoGenerator::shared(), images, tracks, row.type);
        ASSERT_EQ(outcome.calls, 1) << row.what;
        ASSERT_TRUE(outcome.result->succeeded()) << row.what << ": " << outcome.result->error()->localizedDescription();
        auto video = readVideo(*outcome.result->url());
        expectFrames(video, row.frameTimes, static_cast<size_t>(row.images));
        EXPECT_NEAR(video.videoSeconds, 20, 0.05) << row.what;
        EXPECT_NEAR(video.soundSeconds, row.audioSeconds, 0.1) << row.what;
    }
}

TEST_F(GenerateTest, ProgressCountsEachFrameOffTheMainQueue)
{
    auto tone = kit::testing::makeTone("track.m4a", 6);
    std::vector<int64_t> counts;
    std::atomic<bool> onMain {false};
    std::atomic<int> calls {0};
    VideoGenerator::shared().generate(fiveSlides(), {tone}, VideoGeneratorType::singleAudioMultipleImage,
        [&](const VideoGeneratorProgress& progress) {
            EXPECT_EQ(progress.totalUnitCount, 5);
            counts.push_back(progress.completedUnitCount);
            onMain = onMain || kit::isMainThread();
        },
        [&](VideoGeneratorResult result) {
            EXPECT_TRUE(result.succeeded());
            ++calls;
        });
    ASSERT_TRUE(runUntilDone([&] { return calls > 0; }));
    EXPECT_EQ(counts, (std::vector<int64_t> {1, 2, 3, 4, 5}));
    EXPECT_FALSE(onMain);
}

TEST_F(GenerateTest, WithoutAudioThePictureIsMovedIntoPlace)
{
    VideoGenerator::updateSettings([](VideoGeneratorSettings& s) { s.durationWithoutAudio = 6; });
    // An older file of the same name is replaced.
    ASSERT_TRUE(kit::writeFileAtomically(kit::AppPaths::documents() / "movie.m4v", "old"));
    auto outcome = generate(VideoGenerator::shared(), {solidImage(320, 180, 0xff0000), solidImage(320, 180, 0x00ff00)}, {},
        VideoGeneratorType::multiple);
    ASSERT_EQ(outcome.calls, 1);
    ASSERT_TRUE(outcome.result->succeeded()) << outcome.result->error()->localizedDescription();
    auto video = readVideo(kit::AppPaths::documents() / "movie.m4v");
    ASSERT_EQ(video.frames.size(), 2u);
    EXPECT_NEAR(video.frames[1].time.seconds(), 3, 0.002);
    EXPECT_EQ(video.audioSeconds, 0);
    EXPECT_EQ(documents(), (std::vector<std::string> {"movie.m4v"})); // the scratch file was moved, not copied
}

// An opaque slide the frame's size goes to the writer as it is; one that
// lets the background through is still drawn over it.
TEST_F(GenerateTest, ASeeThroughSlideShowsTheBackgroundThroughIt)
{
    VideoGenerator::updateSettings([](VideoGeneratorSettings& s) {
        s.durationWithoutAudio = 6;
        s.frameBackgroundColor = kit::Color::fromRGB(0x0000ff);
    });
    auto halfGreen = std::make_shared<kit::Image>(320, 180);
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 320; ++x) {
            const uint32_t v = 0x80008000; // green at half cover, premultiplied
            std::memcpy(halfGreen->data() + y * halfGreen->stride() + x * 4, &v, 4);
        }
    auto outcome = generate(VideoGenerator::shared(), {solidImage(320, 180, 0xff0000), halfGreen}, {},
        VideoGeneratorType::multiple);
    ASSERT_EQ(outcome.calls, 1);
    ASSERT_TRUE(outcome.result->succeeded()) << outcome.result->error()->localizedDescription();
    auto video = readVideo(kit::AppPaths::documents() / "movie.m4v");
    ASSERT_EQ(video.frames.size(), 2u);
    EXPECT_TRUE(near(video.frames[0].centre, 0xffff0000u)) << std::hex << video.frames[0].centre;
    EXPECT_TRUE(near(video.frames[1].centre, 0xff00807fu)) << std::hex << video.frames[1].centre;
}

// With the preset that keeps the picture, the sound is encoded while the
// frames are and put beside them as it is; with another preset the export
// encodes both. Either way the file holds the same tracks, each as long as
// the limit, and no scratch sound is left in Documents.
TEST_F(GenerateTest, TheSoundMadeBesideTheFramesMatchesTheExportsAndLeavesNoScratchFile)
{
    auto tone = kit::testing::makeTone("track.m4a", 7, 440, 44100, 2);
    for (const char* preset : {kit::ExportSession::presetHighestQuality, kit::ExportSession::presetMediumQuality}) {
        VideoGenerator::updateSettings([&](VideoGeneratorSettings& s) {
            s.videoLengthLimit = 5;
            s.rescaleSingleImage = false;
            s.outputFileName = "score";
            s.exportPreset = preset;
        });
        auto outcome = generate(VideoGenerator::shared(), fiveSlides(), {tone}, VideoGeneratorType::singleAudioMultipleImage);
        ASSERT_EQ(outcome.calls, 1) << preset;
        ASSERT_TRUE(outcome.result->succeeded()) << preset << ": " << outcome.result->error()->localizedDescription();
        auto video = readVideo(*outcome.result->url());
        EXPECT_TRUE(video.completed) << preset;
        expectFrames(video, {0, 1, 2, 3, 4}, 5);
        EXPECT_NEAR(video.videoSeconds, 5, 0.01) << preset;
        EXPECT_DOUBLE_EQ(video.audioSeconds, 5) << preset << ": to the sample";
        EXPECT_NEAR(video.soundSeconds, 5, 0.05) << preset;
        auto names = documents();
        EXPECT_EQ(std::count(names.begin(), names.end(), "test-audio.m4a"), 0) << preset;
        EXPECT_EQ(std::count(names.begin(), names.end(), "test.m4v"), 0) << preset << ": the picture-only scratch file goes";
        EXPECT_EQ(std::count(names.begin(), names.end(), "score.m4v"), 1) << preset;
    }
}

// On one core the sound is made once the picture is, not beside it; the
// file is the one two cores make: the same frames, the same sound packets to
// the byte, reported once, with no scratch file left.
TEST_F(GenerateTest, OnOneCoreTheSoundMadeAfterTheFramesGivesTheSameFile)
{
    ASSERT_GE(kit::testing::HeldCores::allowed(), 2) << "two cores are needed to compare with";
    auto tone = kit::testing::makeTone("track.m4a", 7, 440, 44100, 2);
    std::vector<std::vector<std::string>> sounds;
    for (int cores : {1, 2}) {
        VideoGenerator::updateSettings([&](VideoGeneratorSettings& s) {
            s.videoLengthLimit = 5;
            s.rescaleSingleImage = false;
            s.outputFileName = "score" + std::to_string(cores);
        });
        auto outcome = [&] {
            // The run's threads start from this one (or its queues) and keep its cores.
            kit::testing::HeldCores hold(cores);
            EXPECT_TRUE(hold.held());
            return generate(VideoGenerator::shared(), fiveSlides(), {tone}, VideoGeneratorType::singleAudioMultipleImage);
        }();
        ASSERT_EQ(outcome.calls, 1) << cores;
        ASSERT_TRUE(outcome.result->succeeded()) << cores << ": " << outcome.result->error()->localizedDescription();
        auto video = readVideo(*outcome.result->url());
        EXPECT_TRUE(video.completed) << cores;
        expectFrames(video, {0, 1, 2, 3, 4}, 5);
        EXPECT_NEAR(video.videoSeconds, 5, 0.01) << cores;
        EXPECT_DOUBLE_EQ(video.audioSeconds, 5) << cores << ": to the sample";
        EXPECT_NEAR(video.soundSeconds, 5, 0.05) << cores;
        sounds.push_back(kit::testing::soundPackets(outcome.result->url()->string()));
        EXPECT_GT(sounds.back().size(), 200u) << cores;
    }
    EXPECT_TRUE(sounds[0] == sounds[1]) << "the sound differs on one core: " << sounds[0].size() << " and " << sounds[1].size()
                                        << " packets";
    auto names = documents();
    EXPECT_EQ(std::count(names.begin(), names.end(), "test-audio.m4a"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "test.m4v"), 0);
}

namespace {

// The sounds made ahead whose files are whole (an export moves its file into place when done).
std::vector<std::filesystem::path> soundsMadeAhead()
{
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(kit::AppPaths::caches(), error))
        if (entry.path().filename().string().starts_with("sound-ahead-") && entry.path().extension() == ".m4a")
            found.push_back(entry.path());
    return found;
}

void scoreSettings(double limit)
{
    VideoGenerator::updateSettings([&](VideoGeneratorSettings& s) {
        s.videoLengthLimit = limit;
        s.rescaleSingleImage = false;
        s.outputFileName = "score";
    });
}

} // namespace

// A screen that knows its music has its sound made while the slides are
// drawn; the run over that music and limit puts that sound in the video and
// keeps no file of it. The music is changed once the sound is made, so the
// video's sound tells which one the run took.
TEST_F(GenerateTest, ARunTakesTheSoundMadeAheadOverItsMusic)
{
    ASSERT_GE(kit::testing::HeldCores::allowed(), 2) << "a sound is made ahead on two cores or more";
    auto tone = kit::testing::makeTone("track.m4a", 7, 440, 44100, 2);
    auto other = kit::testing::makeTone("other.m4a", 7, 880, 44100, 2);
    scoreSettings(5);
    auto ahead = VideoGenerator::shared().makeSoundAhead(tone, 5);
    ASSERT_TRUE(runUntilDone([] { return !soundsMadeAhead().empty(); }));
    const auto madeAhead = kit::testing::soundPackets(soundsMadeAhead().front().string());
    ASSERT_GT(madeAhead.size(), 200u);
    std::filesystem::rename(other, tone);

    auto outcome = generate(VideoGenerator::shared(), fiveSlides(), {tone}, VideoGeneratorType::singleAudioMultipleImage);
    ASSERT_EQ(outcome.calls, 1);
    ASSERT_TRUE(outcome.result->succeeded()) << outcome.result->error()->localizedDescription();
    auto video = readVideo(*outcome.result->url());
    EXPECT_TRUE(video.completed);
    expectFrames(video, {0, 1, 2, 3, 4}, 5);
    EXPECT_DOUBLE_EQ(video.audioSeconds, 5);
    EXPECT_TRUE(kit::testing::soundPackets(outcome.result->url()->string()) == madeAhead)
        << "the video's sound is not the one made ahead";
    EXPECT_TRUE(soundsMadeAhead().empty());
    EXPECT_EQ(documents(), (std::vector<std::string> {"score.m4v", "track.m4a"}));
}

// A sound made ahead is encoded in one pass, on one core (the least work,
// and the screen drawing the slides keeps the other cores): left alone it
// is the sound one core makes. Once a run waits for it, what is left is
// split over the cores: hurried before it starts, it is the sound an export
// on those cores makes.
TEST_F(GenerateTest, ASoundMadeAheadIsMadeInOnePassUntilARunWaitsForIt)
{
    ASSERT_GE(kit::testing::HeldCores::allowed(), 2) << "a sound is made ahead on two cores or more";
    // Long enough for an export on two cores to split it.
    auto tone = kit::testing::makeTone("long.m4a", 30, 440, 44100, 2);
    int made = 0;
    auto sound = [&](int cores, bool ahead, bool hurried) {
        kit::testing::HeldCores hold(cores);
        EXPECT_TRUE(hold.held());
        auto composition = kit::Composition::make();
        kit::MediaError error;
        EXPECT_TRUE(video_generator_detail::addGeneratorAudioTrack(*composition, {tone}, {30}, true, error));
        const auto url = kit::AppPaths::caches() / ("sound" + std::to_string(++made) + ".m4a");
        auto making = VideoGeneratorSound::make(kit::ExportSession::presetHighestQuality, url, ahead);
        if (hurried)
            making->hurry();
        making->start(std::move(composition));
        EXPECT_TRUE(runUntilDone([&] { return making->completed(); }));
        return kit::testing::soundPackets(url.string());
    };
    const auto onePass = sound(1, false, false);
    ASSERT_GT(onePass.size(), 1000u);
    const auto exported = sound(2, false, false);
    ASSERT_FALSE(exported == onePass) << "an export on two cores splits the sound";
    EXPECT_TRUE(sound(2, true, false) == onePass) << "left alone, the sound made ahead is not made in one pass";
    EXPECT_TRUE(sound(2, true, true) == exported) << "hurried, the sound made ahead is not split over the cores";
}

// A sound made ahead for other music or another length is left alone: the
// run makes the sound it needs, as it would without one, and the sound
// made ahead goes when its token does. On one core nothing is made ahead.
TEST_F(GenerateTest, ASoundMadeAheadForOtherMusicIsLeftAloneAndGoesWithItsToken)
{
    ASSERT_GE(kit::testing::HeldCores::allowed(), 2) << "a sound is made ahead on two cores or more";
    auto tone = kit::testing::makeTone("track.m4a", 7, 440, 44100, 2);
    auto other = kit::testing::makeTone("other.m4a", 7, 880, 44100, 2);
    struct Row {
        const char* what;
        std::filesystem::path aheadMusic;
        double aheadLimit;
        int cores;
        size_t madeAhead;
    };
    const Row rows[] = {
        {"other music", other, 5, 2, 1},
        {"another limit", tone, 4, 2, 1},
        {"one core", tone, 5, 1, 0},
    };
    scoreSettings(5);
    auto plain = generate(VideoGenerator::shared(), fiveSlides(), {tone}, VideoGeneratorType::singleAudioMultipleImage);
    ASSERT_TRUE(plain.result && plain.result->succeeded());
    const auto expected = kit::testing::soundPackets(plain.result->url()->string());
    ASSERT_GT(expected.size(), 200u);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::filesystem::remove(*plain.result->url());
        kit::testing::HeldCores hold(row.cores);
        ASSERT_TRUE(hold.held());
        auto ahead = VideoGenerator::shared().makeSoundAhead(row.aheadMusic, row.aheadLimit);
        if (row.madeAhead) {
            ASSERT_TRUE(runUntilDone([] { return !soundsMadeAhead().empty(); }));
        }
        auto outcome = generate(VideoGenerator::shared(), fiveSlides(), {tone}, VideoGeneratorType::singleAudioMultipleImage);
        ASSERT_EQ(outcome.calls, 1);
        ASSERT_TRUE(outcome.result->succeeded()) << outcome.result->error()->localizedDescription();
        EXPECT_DOUBLE_EQ(readVideo(*outcome.result->url()).audioSeconds, 5);
        if (row.cores > 1) {
            EXPECT_TRUE(kit::testing::soundPackets(outcome.result->url()->string()) == expected)
                << "the video's sound is not its own music's";
        }
        EXPECT_EQ(soundsMadeAhead().size(), row.madeAhead);
        ahead.reset();
        EXPECT_TRUE(soundsMadeAhead().empty());
        EXPECT_EQ(documents(), (std::vector<std::string> {"other.m4a", "score.m4v", "track.m4a"}));
    }
}

TEST_F(GenerateTest, RefusalsReportOnceAndLeaveNoFile)
{
    auto empty = generate(VideoGenerator::shared(), {}, {}, VideoGeneratorType::singleAudioMultipleImage);
    ASSERT_EQ(empty.calls, 1);
    EXPECT_TRUE(empty.onMain);
    EXPECT_EQ(empty.result->error()->code(), CustomError::kMissingImages);

    VideoGenerator::updateSettings([](VideoGeneratorSettings& s) { s.outputFileName = "../escape"; });
    auto unsafe = generate(VideoGenerator::shared(), {solidImage(64, 36, 0xff0000)}, {}, VideoGeneratorType::multiple);
    ASSERT_EQ(unsafe.calls, 1);
    EXPECT_EQ(unsafe.result->error()->code(), CustomError::kInvalidOutputFileName);
    EXPECT_TRUE(documents().empty());
}

TEST_F(GenerateTest, ASecondRunWhileOneIsInProgressIsRefused)
{
    auto tone = kit::testing::makeTone("track.m4a", 10);
    std::vector<VideoGeneratorResult> first, second;
    VideoGenerator::shared().generate(fiveSlides(), {tone}, VideoGeneratorType::singleAudioMultipleImage, nullptr,
        [&](VideoGeneratorResult result) { first.push_back(std::move(result)); });
    EXPECT_TRUE(VideoGenerator::shared().isGenerating());
    VideoGenerator::shared().generate({solidImage(64, 36, 0)}, {}, VideoGeneratorType::multiple, nullptr,
        [&](VideoGeneratorResult result) { second.push_back(std::move(result)); });
    ASSERT_TRUE(runUntilDone([&] { return !first.empty(); }));
    runFor(1);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].error()->code(), CustomError::kGeneratorBusy);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_TRUE(first[0].succeeded());
    EXPECT_EQ(readVideo(*first[0].url()).frames.size(), 5u);
}

TEST_F(GenerateTest, ARunWhoseGeneratorIsGoneFinishesAndReportsOnce)
{
    auto tone = kit::testing::makeTone("track.m4a", 10);
    auto generator = std::make_unique<VideoGenerator>();
    std::vector<VideoGeneratorResult> results;
    generator->generate(fiveSlides(), {tone}, VideoGeneratorType::singleAudioMultipleImage, nullptr,
        [&](VideoGeneratorResult result) { results.push_back(std::move(result)); });
    generator.reset();
    ASSERT_TRUE(runUntilDone([&] { return !results.empty(); }));
    runFor(1);
    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0].succeeded()) << results[0].error()->localizedDescription();
    auto video = readVideo(*results[0].url());
    EXPECT_TRUE(video.completed);
    expectFrames(video, {0, 2, 4, 6, 8}, 5);
    EXPECT_EQ(documents(), (std::vector<std::string> {"movie.m4v", "track.m4a"})) << "no scratch file left";
}

TEST_F(GenerateTest, FailuresAreReportedOnceAndLeaveNoScratchFile)
{
    auto tone = kit::testing::makeTone("track.m4a", 4);
    // No export session for an unknown preset.
    VideoGenerator::updateSettings([](VideoGeneratorSettings& s) { s.exportPreset = "NoSuchPreset"; });
    auto noExport = generate(VideoGenerator::shared(), fiveSlides(), {tone}, VideoGeneratorType::singleAudioMultipleImage);
    ASSERT_EQ(noExport.calls, 1);
    EXPECT_EQ(noExport.result->error()->code(), CustomError::kFailedToStartAssetExportSession);
    EXPECT_EQ(documents(), (std::vector<std::string> {"track.m4a"}));

    // A move that cannot happen: a folder with something in it stands where the file goes.
    VideoGenerator::resetSettings();
    std::filesystem::create_directories(kit::AppPaths::documents() / "movie.m4v" / "inside");
    auto noMove = generate(VideoGenerator::shared(), fiveSlides(), {}, VideoGeneratorType::singleAudioMultipleImage);
    ASSERT_EQ(noMove.calls, 1);
    ASSERT_FALSE(noMove.result->succeeded());
    EXPECT_NE(noMove.result->error()->mediaError(), nullptr);
    EXPECT_EQ(documents(), (std::vector<std::string> {"movie.m4v", "track.m4a"}));
    EXPECT_TRUE(std::filesystem::is_directory(kit::AppPaths::documents() / "movie.m4v"));
}

TEST_F(GenerateTest, EachSlideIsLetGoOnceDrawn)
{
    // Forty slides of 1280×720 are 140 MiB: none is held past its frame.
    auto tone = kit::testing::makeTone("track.m4a", 10);
    VideoGenerator::updateSettings([](VideoGeneratorSettings& s) {
        s.videoLengthLimit = std::nullopt;
        s.rescaleSingleImage = false;
        s.outputFileName = "score";
    });
    auto slides = fiveSlides();
    std::vector<std::weak_ptr<const kit::Image>> watched(slides.begin(), slides.end());
    // At each frame's progress report, whether the slides drawn so far are gone.
    auto heldAfterDrawing = std::make_shared<std::vector<size_t>>();
    auto outcome = await([&](VideoGenerator::Completion completion) {
        VideoGenerator::shared().generate(std::move(slides), {tone}, VideoGeneratorType::singleAudioMultipleImage,
            [watched, heldAfterDrawing](const VideoGeneratorProgress& progress) {
                for (int64_t i = 0; i < progress.completedUnitCount; ++i)
                    if (!watched[static_cast<size_t>(i)].expired())
                        heldAfterDrawing->push_back(static_cast<size_t>(i));
            },
            std::move(completion));
    });
    ASSERT_TRUE(outcome.result && outcome.result->succeeded());
    EXPECT_TRUE(heldAfterDrawing->empty()) << heldAfterDrawing->size() << " slides were still held after their frame";
    EXPECT_EQ(readVideo(*outcome.result->url()).frames.size(), 5u);
}
