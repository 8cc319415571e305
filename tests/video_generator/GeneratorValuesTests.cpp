// The generator's fixed values: error texts, type raw values, settings and frame sizes.
#include "GeneratorFixtures.h"

#include "VideoEditor/FrameImages.h"

#include "kit/draw/ImageDrawing.h"
#include "kit/media/PixelBuffer.h"

#include <cstring>

using namespace generator_testing;

// Each code is checked through both the bare error and the failure that wraps it. The texts are
// compared letter for letter, so changing one in the generator means changing its row here.
TEST(VideoGeneratorError, EveryCodeDescribesItselfAfterTheDomain)
{
    const std::pair<CustomError, const char*> rows[] = {
        {CustomError::kFailedToStartAssetWriterError, "VideoGenerator: AVAssetWriter failed to start writing"},
        {CustomError::kFailedToAppendPixelBufferError,
            "VideoGenerator: AVAssetWriterInputPixelBufferAdapter failed to append pixel buffer"},
        {CustomError::kFailedToFetchDirectory, "VideoGenerator: Can't find the Documents directory"},
        {CustomError::kFailedToStartAssetExportSession, "VideoGenerator: Can't begin an AVAssetExportSession"},
        {CustomError::kMissingVideoURLs, "VideoGenerator: Missing video paths"},
        {CustomError::kFailedToReadProvidedClip, "VideoGenerator: Couldn't read the supplied video's frames."},
        {CustomError::kUnsupportedVideoType, "VideoGenerator: Unsupported video type. Supported tyeps: .m4v, mp4, .mov"},
        {CustomError::kFailedToStartReader, "VideoGenerator: Failed to start reading video frames"},
        {CustomError::kFailedToReadVideoTrack, "VideoGenerator: Failed to read video track in asset"},
        {CustomError::kFailedToReadStartTime, "VideoGenerator: Start time can't be less then 0"},
        {CustomError::kGeneratorBusy, "VideoGenerator: A video is already being made"},
        {CustomError::kMissingImages, "VideoGenerator: No images to make a video from"},
        {CustomError::kInvalidOutputFileName, "VideoGenerator: The output name is not a plain file name"},
    };
    for (const auto& [code, text] : rows) {
        VideoGeneratorError error(code);
        EXPECT_EQ(error.description(), text);
        EXPECT_EQ(error.localizedDescription(), text);
        EXPECT_EQ(error.kErrorDomain, "VideoGenerator");
        // The text comes from the code alone: desc stays empty when nothing extra was given.
        EXPECT_TRUE(error.desc.empty());
        VideoGeneratorFailure failure(code);
        EXPECT_EQ(failure.code(), code);
        EXPECT_EQ(failure.localizedDescription(), text);
    }
    // Pins the number itself, so adding a code ahead of this one, or reordering them, is noticed.
    EXPECT_EQ(static_cast<int>(CustomError::kFailedToReadStartTime), 9);
}

// A media error travels in the same result type but has no CustomError, so code() is empty while
// mediaError() is set. Its message comes through unchanged, without the domain in front that the
// generator's own errors carry.
TEST(VideoGeneratorError, AMediaErrorReadsThroughTheSameResult)
{
    auto result = VideoGeneratorResult::failure(kit::MediaError {kit::MediaError::Code::Write, "disk full", 0});
    EXPECT_FALSE(result.succeeded());
    EXPECT_EQ(result.url(), nullptr);
    // Must stop the test on null, because the next lines go through the pointer.
    ASSERT_NE(result.error(), nullptr);
    EXPECT_EQ(result.error()->code(), std::nullopt);
    ASSERT_NE(result.error()->mediaError(), nullptr);
    EXPECT_EQ(result.error()->localizedDescription(), "disk full");
}

TEST(VideoGeneratorType, RawValuesAboveTwoGiveNoType)
{
    EXPECT_EQ(videoGeneratorTypeFromRawValue(0), VideoGeneratorType::single);
    EXPECT_EQ(videoGeneratorTypeFromRawValue(1), VideoGeneratorType::multiple);
    EXPECT_EQ(videoGeneratorTypeFromRawValue(2), VideoGeneratorType::singleAudioMultipleImage);
    EXPECT_EQ(videoGeneratorTypeFromRawValue(3), std::nullopt);
    EXPECT_EQ(videoGeneratorTypeFromRawValue(-1), std::nullopt);
}

TEST(VideoGeneratorSettings, StartValuesAndWholeSecondsWithoutAudio)
{
    // The settings are static and shared by all generators, and this is a plain TEST without the
    // fixture, so it resets them itself before reading the start values and again at the end for
    // whichever test runs next.
    VideoGenerator::resetSettings();
    auto initial = VideoGenerator::settings();
    EXPECT_EQ(initial.outputFileName, "movie");
    EXPECT_EQ(initial.frameBackgroundColor, kit::Color::black());
    EXPECT_TRUE(initial.rescaleSingleImage);
    EXPECT_EQ(initial.multiImageCanvasWidth, 1280);
    EXPECT_EQ(initial.multiImageCanvasHeight, 720);
    // All three are optionals; a single one that is set makes the whole condition true and fails
    // the check.
    EXPECT_FALSE(initial.exportPreset || initial.squareFrameSide || initial.videoLengthLimit);
    EXPECT_EQ(initial.durationWithoutAudio, 0);

    // 4.4 is read back as 4 and 4.5 as 5: the value is rounded to whole seconds, with halves going
    // up.
    VideoGenerator::updateSettings([](VideoGeneratorSettings& s) { s.durationWithoutAudio = 4.4; });
    EXPECT_EQ(VideoGenerator::settings().durationWithoutAudio, 4);
    VideoGenerator::updateSettings([](VideoGeneratorSettings& s) { s.durationWithoutAudio = 4.5; });
    EXPECT_EQ(VideoGenerator::settings().durationWithoutAudio, 5);
    VideoGenerator::resetSettings();
}

// The expected heights are not plain proportional ones. At scale 1, 1600x900 comes down to 1400
// wide, where keeping the proportions would give 900 * 1400 / 1600 = 787.5, but the row expects
// 798. Replacing the calculation with a simple aspect fit would therefore fail here.
TEST(ScreenFrameSize, FollowsTheScreenScale)
{
    struct Row {
        double scale;
        double width, height; // points
        double expectedWidth, expectedHeight;
    };
    const Row rows[] = {
        {1, 1280, 720, 1280, 720},
        {1, 1600, 900, 1400, 798},
        {1, 3000, 1000, 1400, 469.15},
        {2, 1280, 720, 800, 460},
        {2, 750, 1334, 685.71, 1193.14},
    };
    for (const auto& row : rows) {
        kit::setScreenScaleProvider([&] { return row.scale; });
        // Twice the pixels at scale 2 keeps the point size equal to the row's: 2560 pixels for
        // 1280 points. The image's own scale stays at 2 in each row, so only the screen's scale
        // varies.
        kit::Image image(static_cast<int>(row.width * 2), static_cast<int>(row.height * 2), 2.0);
        kit::Size size = screenFrameSize(image);
        EXPECT_NEAR(size.width, row.expectedWidth, 0.01) << row.scale << " " << row.width << "x" << row.height;
        EXPECT_NEAR(size.height, row.expectedHeight, 0.01) << row.scale << " " << row.width << "x" << row.height;
    }
    // The provider refers to a row of this test, so it has to be removed before the test returns.
    kit::setScreenScaleProvider(nullptr);
}

TEST(FrameImages, FittedImageCentresTheImageOnTheCanvas)
{
    // Fixed at 1 so that a canvas of 300 points is also 300 pixels wide, which the pixel positions
    // below rely on.
    kit::setScreenScaleProvider([] { return 1.0; });
    auto square = solidImage(100, 100, 0xff0000);
    // The square already fits the height, so it keeps its size and starts at (300 - 100) / 2 =
    // 100. It covers x from 100 to 199: 150 falls inside it, 20 and 280 on either side.
    auto fitted = fittedImage(*square, 300, 100);
    ASSERT_TRUE(fitted);
    EXPECT_EQ(fitted->pixelWidth(), 300);
    EXPECT_EQ(fitted->pixelHeight(), 100);
    EXPECT_EQ(fitted->pixel(150, 50), 0xffff0000u);
    EXPECT_EQ(fitted->pixel(20, 50) >> 24, 0u); // transparent beside it
    EXPECT_EQ(fitted->pixel(280, 50) >> 24, 0u);
    kit::setScreenScaleProvider(nullptr);
}

// For multiple, the 40x20 image starts at ((80 - 40) / 2, (60 - 20) / 2) = (20, 20) and the given
// blue shows around it. For single it covers (0, 0) to (39, 19), and the blue passed in is ignored
// in favour of black.
TEST(FillPixelBuffer, CentresOverTheBackgroundButSingleSitsAtTheOriginOverBlack)
{
    auto image = solidImage(40, 20, 0x00ff00);
    kit::PixelBuffer buffer(80, 60);
    VideoGenerator::fillPixelBuffer(*image, buffer, {80, 60}, VideoGeneratorType::multiple, kit::Color::fromRGB(0x0000ff));
    auto centred = buffer.toImage();
    EXPECT_EQ(centred->pixel(40, 30), 0xff00ff00u);
    EXPECT_EQ(centred->pixel(5, 5), 0xff0000ffu);
    EXPECT_EQ(centred->pixel(21, 21), 0xff00ff00u); // (20, 20) is the image's corner

    // Drawn into the same buffer on purpose: (5, 5) and (60, 40) were both blue after the first
    // call, so this also shows that the old content is fully replaced.
    VideoGenerator::fillPixelBuffer(*image, buffer, {80, 60}, VideoGeneratorType::single, kit::Color::fromRGB(0x0000ff));
    auto single = buffer.toImage();
    EXPECT_EQ(single->pixel(5, 5), 0xff00ff00u);
    EXPECT_EQ(single->pixel(60, 40), 0xff000000u);
}

// A frame is handed to the writer as it is only where drawing it would have
// left exactly its own pixels: every other image is drawn over the background.
TEST(FillPixelBuffer, OnlyAnOpaqueImageOfTheBuffersSizeAtItsCornerIsTheWholeFrame)
{
    auto seeThrough = [] {
        auto image = std::make_shared<kit::Image>(80, 60);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 80; ++x) {
                // The see-through pixel is the very last one, so a check for opacity that stops
                // early or samples only some pixels would miss it.
                const uint32_t v = x == 79 && y == 59 ? 0x80008000 : 0xff00ff00; // one half-covering corner
                // Rows are located by the stride, which may be larger than width * 4.
                std::memcpy(image->data() + y * image->stride() + x * 4, &v, 4);
            }
        return image;
    };
    struct Case {
        const char* what;
        kit::ImagePtr image;
        kit::Size frame;
        VideoGeneratorType type;
        bool whole;
    };
    // In the 100x60 frame the type decides: multiple centres the 80x60 image at x = (100 - 80) / 2
    // = 10, so it misses part of the buffer, while single puts it at the corner, where it covers
    // the buffer exactly. The last image measures 80x60 points but has 160x120 pixels, so it has
    // to be scaled down and cannot be used as it is.
    const Case cases[] = {
        {"the frame's size", solidImage(80, 60, 0x00ff00), {80, 60}, VideoGeneratorType::singleAudioMultipleImage, true},
        {"one see-through pixel", seeThrough(), {80, 60}, VideoGeneratorType::singleAudioMultipleImage, false},
        {"smaller, centred", solidImage(40, 20, 0x00ff00), {80, 60}, VideoGeneratorType::multiple, false},
        {"the buffer's size in a larger frame", solidImage(80, 60, 0x00ff00), {100, 60}, VideoGeneratorType::multiple, false},
        {"the buffer's size at the corner", solidImage(80, 60, 0x00ff00), {100, 60}, VideoGeneratorType::single, true},
        {"twice the pixels a point", solidImage(160, 120, 0x00ff00, 2.0), {80, 60}, VideoGeneratorType::multiple, false},
    };
    // Shared by all cases, and filled with a colour none of them uses before each drawing, so
    // pixels left from the case before cannot pass for a match.
    kit::PixelBuffer buffer(80, 60);
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        EXPECT_EQ(VideoGenerator::isWholeFrame(*each.image, 80, 60, each.frame, each.type), each.whole);
        // Whole or not, the frame is what drawing it makes; only a whole frame is the image's own pixels.
        buffer.fill(0xff123456);
        VideoGenerator::fillPixelBuffer(*each.image, buffer, each.frame, each.type, kit::Color::fromRGB(0x0000ff));
        // The size checks must come first: they keep memcmp from reading past the end of the 40x20
        // image. The comparison takes both pictures as one block, so it relies on rows without
        // padding.
        const bool same = each.image->pixelWidth() == 80 && each.image->pixelHeight() == 60
            && std::memcmp(buffer.data(), each.image->data(), 80 * 60 * 4) == 0;
        // Checked in both directions: a whole frame must match byte for byte, and any other must
        // differ.
        EXPECT_EQ(same, each.whole);
    }
}
