// Preparation: capped and rounded audio durations, frames and the total length.
#include "GeneratorFixtures.h"
#include "HeldCores.h"
#include "MediaFixtures.h"

#include "VideoEditor/FrameImages.h"

#include "kit/draw/ImageDrawing.h"
#include "kit/media/PixelBuffer.h"

#include <cairo.h>

#include <cstdlib>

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

// Slides are fitted side by side on as many cores as the process may use;
// each still reaches its own frame, once, in the order given, with the
// missing ones left out, on one core as on several.
TEST_F(PrepareInputTest, EachSlideKeepsItsPlaceWhateverTheCores)
{
    VideoGenerator::updateSettings([](VideoGeneratorSettings& s) {
        s.multiImageCanvasWidth = 64;
        s.multiImageCanvasHeight = 36;
    });
    // Canvas-sized slides (kept as they are) between ones to fit, and two missing.
    std::vector<kit::ImagePtr> given;
    std::vector<uint32_t> colours;
    for (int i = 0; i < 11; ++i) {
        const uint32_t colour = 0x0a0b0cu * static_cast<uint32_t>(i + 1);
        if (i == 3 || i == 8) {
            given.push_back(nullptr);
            continue;
        }
        given.push_back(i % 2 ? solidImage(64, 36, colour) : solidImage(20 + i, 30, colour));
        colours.push_back(0xff000000u | colour);
    }
    for (int cores : {1, kit::testing::HeldCores::allowed()}) {
        kit::testing::HeldCores hold(cores);
        ASSERT_TRUE(hold.held()) << cores;
        generator.prepareInput(given, {}, VideoGeneratorType::singleAudioMultipleImage);
        auto frames = generator.images();
        ASSERT_EQ(frames.size(), colours.size()) << cores << " cores";
        for (size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(frames[i]->pixelWidth(), 64) << cores << " cores, frame " << i;
            EXPECT_EQ(frames[i]->pixel(32, 18), colours[i]) << cores << " cores, frame " << i;
        }
    }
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

namespace {

// A picture with hard edges and detail: stripes three pixels wide, a block
// of colour and a diagonal, so a change in how it is resampled shows.
kit::ImagePtr detailedImage(double width, double height, double scale)
{
    return kit::renderImage({width, height}, scale, [&](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0.1, 0.5, 0.2);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        for (double x = 0; x < width / 3; x += 6 / scale) {
            cairo_rectangle(cr, x, 0, 3 / scale, height / 3);
            cairo_fill(cr);
        }
        cairo_set_source_rgb(cr, 0.9, 0.1, 0.1);
        cairo_rectangle(cr, width / 2, height / 4, width / 4, height / 2);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 0.8);
        cairo_set_line_width(cr, 3);
        cairo_move_to(cr, 0, height);
        cairo_line_to(cr, width / 3, height / 2);
        cairo_stroke(cr);
    });
}

// Per channel (red, green, blue), 0...255.
double meanDifference(const kit::Image& a, const kit::Image& b)
{
    int64_t sum = 0;
    for (int y = 0; y < a.pixelHeight(); ++y)
        for (int x = 0; x < a.pixelWidth(); ++x)
            for (int shift : {0, 8, 16})
                sum += std::abs(int((a.pixel(x, y) >> shift) & 0xff) - int((b.pixel(x, y) >> shift) & 0xff));
    return double(sum) / (3.0 * a.pixelWidth() * a.pixelHeight());
}

} // namespace

// The frames are fitted at one pixel per point, the scale the writer draws
// them at. What reaches the video is what fitting at the screen's scale (2×)
// and drawing that into the frame gave: flat areas and the bands beside the
// picture are the same to the bit, edges within a step of resampling. A
// picture of the canvas's size is no longer scaled up and down on the way,
// so it reaches the frame as it is.
TEST_F(PrepareInputTest, FramesDrawTheSameAsCanvasesAtTheScreenScale)
{
    kit::setScreenScaleProvider([] { return 2.0; });
    constexpr int canvasWidth = 320, canvasHeight = 180;
    VideoGenerator::updateSettings([](VideoGeneratorSettings& s) {
        s.multiImageCanvasWidth = canvasWidth;
        s.multiImageCanvasHeight = canvasHeight;
    });
    const kit::Color background = kit::Color::fromRGB(0x203040);
    struct Row {
        const char* what;
        kit::ImagePtr image;
        bool bands; // narrower than the canvas: the background beside it
    };
    const Row rows[] = {
        {"canvas-sized, one pixel per point", detailedImage(canvasWidth, canvasHeight, 1), false},
        {"a slide drawn at 2x, smaller than the canvas", detailedImage(172, 97, 2), false},
        {"larger than the canvas", detailedImage(1280, 720, 1), false},
        {"tall", detailedImage(90, 180, 1), true},
    };
    for (const auto& row : rows) {
        generator.prepareInput({row.image}, {}, VideoGeneratorType::singleAudioMultipleImage);
        ASSERT_EQ(generator.images().size(), 1u) << row.what;
        const auto& frame = *generator.images().front();
        EXPECT_EQ(frame.width(), canvasWidth) << row.what;
        EXPECT_EQ(frame.height(), canvasHeight) << row.what;

        kit::PixelBuffer drawn(canvasWidth, canvasHeight), expected(canvasWidth, canvasHeight);
        VideoGenerator::fillPixelBuffer(frame, drawn, {canvasWidth, canvasHeight},
            VideoGeneratorType::singleAudioMultipleImage, background);
        auto screenScaled = fittedImage(*row.image, canvasWidth, canvasHeight, 2);
        ASSERT_EQ(screenScaled->pixelWidth(), 2 * canvasWidth);
        VideoGenerator::fillPixelBuffer(*screenScaled, expected, {canvasWidth, canvasHeight},
            VideoGeneratorType::singleAudioMultipleImage, background);
        auto now = drawn.toImage(), before = expected.toImage();

        EXPECT_LT(meanDifference(*now, *before), 2.5) << row.what;
        // The middle of the red block, and of the plain green below the stripes.
        double factor = std::min(canvasWidth / row.image->width(), canvasHeight / row.image->height());
        double left = (canvasWidth - row.image->width() * factor) / 2, top = (canvasHeight - row.image->height() * factor) / 2;
        for (auto [u, v] : {std::pair {0.625, 0.5}, std::pair {0.5, 0.85}, std::pair {0.9, 0.1}}) {
            int x = int(left + u * row.image->width() * factor), y = int(top + v * row.image->height() * factor);
            EXPECT_EQ(now->pixel(x, y), before->pixel(x, y)) << row.what << " at " << x << "," << y;
        }
        if (row.bands)
            for (int x : {10, canvasWidth - 10}) {
                EXPECT_EQ(now->pixel(x, 90), 0xff203040u) << row.what;
                EXPECT_EQ(before->pixel(x, 90), 0xff203040u) << row.what;
            }
    }
    auto source = rows[0].image;
    generator.prepareInput({source}, {}, VideoGeneratorType::singleAudioMultipleImage);
    kit::PixelBuffer drawn(canvasWidth, canvasHeight);
    VideoGenerator::fillPixelBuffer(*generator.images().front(), drawn, {canvasWidth, canvasHeight},
        VideoGeneratorType::singleAudioMultipleImage, background);
    EXPECT_EQ(meanDifference(*drawn.toImage(), *source), 0.0);
}
