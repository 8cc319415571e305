// What the generator tests share: solid-colour images, a fixture that
// resets the generator's settings, and reading a made video back.
#pragma once

#include "VideoEditor/VideoGenerator.h"

#include "kit/media/MediaTime.h"
#include "kit/testing/TestEnvironment.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace generator_testing {

// A width × height picture of one opaque 0xRRGGBB colour.
kit::ImagePtr solidImage(int width, int height, uint32_t rgb, double scale = 1.0);

// True when each of red, green and blue is within `tolerance` of the expected value.
bool near(uint32_t argb, uint32_t expected, int tolerance = 14);

struct VideoFrame {
    kit::MediaTime time;
    uint32_t centre; // 0xAARRGGBB at the picture's centre
};

struct MadeVideo {
    std::vector<VideoFrame> frames;
    double videoSeconds = 0;     // the video track's end
    double audioSeconds = 0;     // the audio track's length (0 without one)
    double soundSeconds = 0;     // where the last audible sample ends
    kit::Size size;              // the video's pixel size
    bool completed = false;      // the reader reached the end without an error
};

// The video's frames (times and centre colours) and track lengths, read with kit's reader.
MadeVideo readVideo(const std::filesystem::path& path);

class GeneratorTest : public kit::testing::AppTest {
protected:
    void SetUp() override;
    void TearDown() override;

    struct Outcome {
        int calls = 0;
        bool onMain = false;
        std::optional<VideoGeneratorResult> result;
    };
    // Runs generate on `generator` and waits (real time, bounded) for its report.
    Outcome generate(VideoGenerator& generator, std::vector<kit::ImagePtr> images,
        std::vector<std::filesystem::path> audio, VideoGeneratorType type);
    // Waits for a report of an operation started with `start(completion)`.
    Outcome await(const std::function<void(VideoGenerator::Completion)>& start);
    // The names of the files in Documents.
    std::vector<std::string> documents() const;
};

} // namespace generator_testing
