/*
 * Makes plain test pictures, runs a generator operation to its report, and decodes the finished
 * file into numbers a test can compare. A test starts work through generate, which hands over to
 * await, or through await directly; the Outcome that comes back holds the result and how often it
 * was reported. The url in that result then goes to readVideo, whose centre colours are compared
 * with near, since encoding shifts colours a little.
 */
#include "GeneratorFixtures.h"
#include "MediaFixtures.h"

#include "kit/base/AppPaths.h"
#include "kit/base/Queue.h"
#include "kit/media/Asset.h"
#include "kit/media/AssetReader.h"

#include <algorithm>

namespace generator_testing {

kit::ImagePtr solidImage(int width, int height, uint32_t rgb, double scale)
{
    auto image = std::make_shared<kit::Image>(width, height, scale);
    uint32_t argb = 0xff000000u | rgb;
    auto* pixels = reinterpret_cast<uint32_t*>(image->data());
    std::fill(pixels, pixels + static_cast<size_t>(width) * height, argb);
    return image;
}

// Alpha is left out: only shifts 0, 8 and 16 are compared. At the default tolerance of 14, a
// channel of 0xf1 passes for 0xff and 0xf0 does not.
bool near(uint32_t argb, uint32_t expected, int tolerance)
{
    for (int shift : {0, 8, 16}) {
        int a = static_cast<int>((argb >> shift) & 0xff), b = static_cast<int>((expected >> shift) & 0xff);
        if (std::abs(a - b) > tolerance)
            return false;
    }
    return true;
}

MadeVideo readVideo(const std::filesystem::path& path)
{
    MadeVideo made;
    auto asset = kit::Asset::make(path.string());
    auto videoTracks = asset->tracks(kit::MediaType::Video);
    if (videoTracks.empty())
        return made;
    const auto& track = videoTracks.front();
    made.videoSeconds = track.timeRange.end().seconds();
    made.size = track.naturalSize;
    auto audioTracks = asset->tracks(kit::MediaType::Audio);
    if (!audioTracks.empty()) {
        made.audioSeconds = audioTracks.front().timeRange.duration().seconds();
        int rate = 0, channels = 0;
        auto samples = kit::testing::decodeAll(path.string(), &rate, &channels);
        // Searches backwards through interleaved samples, so i is one past the last loud one. With
        // 2 channels at 48000 Hz, i = 96000 gives 48000 / 48000 = 1 second.
        for (size_t i = samples.size(); i > 0 && rate > 0 && channels > 0; --i)
            if (std::abs(samples[i - 1]) > 0.05) {
                made.soundSeconds = static_cast<double>(i / static_cast<size_t>(channels)) / rate;
                break;
            }
    }
    auto reader = kit::AssetReader::make(asset);
    if (!reader)
        return made;
    auto output = kit::VideoFrameOutput::make(track);
    reader->addOutput(output);
    if (!reader->startReading())
        return made;
    while (auto sample = output->next()) {
        auto image = sample->pixelBuffer->toImage();
        made.frames.push_back({sample->presentationTime, image->pixel(image->pixelWidth() / 2, image->pixelHeight() / 2)});
    }
    // Read only after next() has run dry, since the status is not final before that.
    made.completed = reader->status() == kit::AssetReader::Status::Completed;
    return made;
}

void GeneratorTest::SetUp()
{
    AppTest::SetUp();
}

void GeneratorTest::TearDown()
{
    AppTest::TearDown();
}

GeneratorTest::Outcome GeneratorTest::generate(VideoGenerator& generator, std::vector<kit::ImagePtr> images,
    std::vector<std::filesystem::path> audio, VideoGeneratorType type)
{
    return await([&](VideoGenerator::Completion completion) {
        generator.generate(std::move(images), std::move(audio), type, nullptr, std::move(completion));
    });
}

GeneratorTest::Outcome GeneratorTest::await(const std::function<void(VideoGenerator::Completion)>& start)
{
    // Shared with the completion, so a report arriving after the wait gave up still has somewhere
    // to write.
    auto outcome = std::make_shared<Outcome>();
    start([outcome](VideoGeneratorResult result) {
        ++outcome->calls;
        outcome->onMain = kit::isMainThread();
        outcome->result = std::move(result);
    });
    // A timeout marks the test as failed but does not stop it: the caller gets calls == 0 and an
    // empty result.
    EXPECT_TRUE(runUntilDone([&] { return outcome->calls > 0; }));
    // Anything still queued would show up as a second call.
    runFor(1);
    return *outcome;
}

std::vector<std::string> GeneratorTest::documents() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kit::AppPaths::documents()))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no set order, so the names are sorted to compare reliably.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace generator_testing
