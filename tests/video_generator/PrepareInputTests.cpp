// Preparation: capped and rounded audio durations, frames and the total length.
#include "GeneratorFixtures.h"
#include "MediaFixtures.h"

#include "kit/draw/ImageDrawing.h"

using namespace generator_testing;

namespace {

class PrepareInputTest : public GeneratorTest {
protected:
    void SetUp() override
    {
        GeneratorTest::SetUp();
        kit::setScreenScaleProvider([] { return 1.0; });
    }
    void TearDown() override
    {
        kit::setScreenScaleProvider(nullptr);
        GeneratorTest::TearDown();
    }

    std::vector<kit::ImagePtr> images(int count, int width = 64, int height = 36)
    {
        std::vector<kit::ImagePtr> list;
        for (int i = 0; i < count; ++i)
            list.push_back(solidImage(width, height, 0x102030u * static_cast<uint32_t>(i + 1)));
        return list;
    }

    std::vector<std::filesystem::path> tones(const std::vector<double>& seconds)
    {
        std::vector<std::filesystem::path> urls;
        for (size_t i = 0; i < seconds.size(); ++i)
            urls.push_back(kit::testing::makeTone("tone" + std::to_string(i) + ".wav", seconds[i], 440, 8000));
        return urls;
    }

    VideoGenerator generator;
};

} // namespace

TEST_F(PrepareInputTest, AudioDurationsAreRoundedAndCappedByTheLimit)
{
    struct Row {
        const char* what;
        VideoGeneratorType type;
        int images;
        std::vector<double> tracks;
        std::optional<double> limit;
        size_t expectedImages;
        size_t expectedAudioURLs;
        std::vector<double> expectedDurations;
        double expectedDuration;
    };
    const Row rows[] = {
        {"limit 25 over 10+12+8", VideoGeneratorType::multiple, 3, {10, 12, 8}, 25, 3, 3, {10, 12, 3}, 25},
        {"no limit over 10+12+8", VideoGeneratorType::multiple, 3, {10, 12, 8}, std::nullopt, 3, 3, {10, 12, 8}, 30},
        {"halves round up, below half down", VideoGeneratorType::multiple, 2, {2.5, 2.4}, std::nullopt, 2, 2, {3, 2}, 5},
        {"limit reached: later files get 0", VideoGeneratorType::multiple, 3, {10, 12, 8}, 10, 3, 3, {10, 0, 0}, 10},
        {"one track, two images: keeps the first URL but times both",
            VideoGeneratorType::singleAudioMultipleImage, 2, {4, 6}, std::nullopt, 2, 1, {4, 6}, 10},
        {"four images, two tracks: two of each", VideoGeneratorType::multiple, 4, {4, 5}, std::nullopt, 2, 2, {4, 5}, 9},
        {"short audio: at least minSingleVideoDuration", VideoGeneratorType::singleAudioMultipleImage, 2, {1}, std::nullopt,
            2, 1, {1}, 3},
        {"single keeps its image twice", VideoGeneratorType::single, 3, {9}, std::nullopt, 2, 1, {9}, 9},
    };
    for (const auto& row : rows) {
        VideoGenerator::updateSettings([&](VideoGeneratorSettings& s) { s.videoLengthLimit = row.limit; });
        generator.prepareInput(images(row.images), tones(row.tracks), row.type);
        EXPECT_EQ(generator.images().size(), row.expectedImages) << row.what;
        EXPECT_EQ(generator.audioURLs().size(), row.expectedAudioURLs) << row.what;
        EXPECT_EQ(generator.audioDurations(), row.expectedDurations) << row.what;
        EXPECT_EQ(generator.duration(), row.expectedDuration) << row.what;
        EXPECT_EQ(generator.type(), row.type) << row.what;
    }
}

TEST_F(PrepareInputTest, WithoutAudioEachImageGetsAnEqualShare)
{
    generator.prepareInput(images(3), {}, VideoGeneratorType::singleAudioMultipleImage);
    EXPECT_EQ(generator.duration(), 3.0); // durationWithoutAudio 0, minSingleVideoDuration 3
    EXPECT_EQ(generator.audioDurations(), (std::vector<double> {1, 1, 1}));

    VideoGenerator::updateSettings([](VideoGeneratorSettings& s) { s.durationWithoutAudio = 12; });
    generator.prepareInput(images(4), {}, VideoGeneratorType::multiple);
    EXPECT_EQ(generator.duration(), 12.0);
    EXPECT_EQ(generator.audioDurations(), (std::vector<double> {3, 3, 3, 3}));
}

TEST_F(PrepareInputTest, AnEmptyImageListOnlyResets)
{
    generator.prepareInput(images(2), tones({4}), VideoGeneratorType::multiple);
    ASSERT_FALSE(generator.images().empty());
    generator.prepareInput({}, tones({4}), VideoGeneratorType::single);
    EXPECT_TRUE(generator.images().empty());
    EXPECT_TRUE(generator.audioURLs().empty());
    EXPECT_TRUE(generator.audioDurations().empty());
    EXPECT_EQ(generator.duration(), 0.0);
    EXPECT_EQ(generator.type(), VideoGeneratorType::multiple);
}

TEST_F(PrepareInputTest, FramesAreFittedOnTheCanvasAndSquaredWhenAsked)
{
    VideoGenerator::updateSettings([](VideoGeneratorSettings& s) {
        s.multiImageCanvasWidth = 160;
        s.multiImageCanvasHeight = 90;
    });
    // A tall image: centred with clear bands beside it.
    generator.prepareInput({solidImage(30, 90, 0xff0000)}, {}, VideoGeneratorType::singleAudioMultipleImage);
    ASSERT_EQ(generator.images().size(), 1u);
    auto frame = generator.images().front();
    EXPECT_EQ(frame->width(), 160);
    EXPECT_EQ(frame->height(), 90);
    EXPECT_EQ(frame->pixel(80, 45), 0xffff0000u);
    EXPECT_EQ(frame->pixel(10, 45) >> 24, 0u);

    VideoGenerator::updateSettings([](VideoGeneratorSettings& s) { s.squareFrameSide = 50; });
    generator.prepareInput({solidImage(30, 90, 0xff0000)}, {}, VideoGeneratorType::singleAudioMultipleImage);
    auto square = generator.images().front();
    EXPECT_EQ(square->width(), 50);
    EXPECT_EQ(square->height(), 50);
    EXPECT_EQ(square->pixel(25, 25), 0xffff0000u);
    EXPECT_EQ(square->pixel(25, 5) >> 24, 0u); // the 160×90 canvas squeezed to 50 wide: bands above and below
}
