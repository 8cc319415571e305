#include "MediaFixtures.h"

#include "kit/base/AppPaths.h"
#include "kit/base/Queue.h"
#include "kit/media/AssetReader.h"
#include "kit/media/AssetWriter.h"
#include "kit/media/ImageGenerator.h"
#include "kit/testing/TestEnvironment.h"

#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>

#include <sched.h>

using namespace kit;

class WriterReaderTest : public kit::testing::AppTest {};

namespace {

bool near(uint32_t argb, uint32_t expected, int tolerance = 12)
{
    for (int shift : {0, 8, 16}) {
        int a = (argb >> shift) & 0xff, b = (expected >> shift) & 0xff;
        if (std::abs(a - b) > tolerance)
            return false;
    }
    return true;
}

} // namespace

TEST_F(WriterReaderTest, SlidesKeepTheirTimesAndTheLastLastsUntilTheSessionEnds)
{
    const uint32_t colours[] = {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffff00, 0xff00ffff};
    std::vector<kit::testing::ColourFrame> frames;
    for (int i = 0; i < 5; ++i)
        frames.push_back({i * 4.0, colours[i]});
    std::string path = kit::testing::makeColourVideo("slides.mp4", 320, 180, frames, 20.0);

    auto asset = Asset::make(path);
    auto track = asset->tracks(MediaType::Video).at(0);
    EXPECT_EQ(track.timeRange.duration(), MediaTime(20, 1));
    EXPECT_NEAR(asset->duration().seconds(), 20.0, 0.002);

    auto reader = AssetReader::make(asset);
    auto output = VideoFrameOutput::make(track);
    reader->addOutput(output);
    ASSERT_TRUE(reader->startReading());
    std::vector<MediaTime> times;
    std::vector<uint32_t> pixels;
    while (auto sample = output->next()) {
        times.push_back(sample->presentationTime);
        pixels.push_back(sample->pixelBuffer->toImage()->pixel(160, 90));
    }
    EXPECT_EQ(reader->status(), AssetReader::Status::Completed);
    ASSERT_EQ(times.size(), 5u); // no padding frames
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(times[i], MediaTime(i * 4, 1));
        EXPECT_TRUE(near(pixels[i], colours[i])) << std::hex << pixels[i];
    }

    // Random access: a range in the middle starts with the frame on screen.
    ASSERT_TRUE(output->resetForReadingTimeRange(TimeRange(MediaTime(6, 1), MediaTime(4, 1))));
    times.clear();
    while (auto sample = output->next())
        times.push_back(sample->presentationTime);
    EXPECT_EQ(times, (std::vector<MediaTime>{MediaTime(4, 1), MediaTime(8, 1)}));

    ImageGenerator generator(asset);
    MediaTime actual;
    auto image = generator.copyImage(MediaTime(6 * 600 + 1, 600), &actual);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 320);
    EXPECT_TRUE(near(image->pixel(10, 10), colours[1])) << std::hex << image->pixel(10, 10);
    EXPECT_EQ(actual, MediaTime(4, 1));
    image = generator.copyImage(MediaTime(19, 1));
    ASSERT_TRUE(image);
    EXPECT_TRUE(near(image->pixel(10, 10), colours[4]));
}

TEST_F(WriterReaderTest, ImageGeneratorAppliesTheTrackTransform)
{
    std::string path = (AppPaths::documents() / "turned.mp4").string();
    auto writer = AssetWriter::make(path, FileType::Mpeg4);
    auto input = AssetWriterInput::makeVideo({64, 32, 500000});
    input->setTransform(transformForRotation(90, {64, 32}));
    auto adaptor = PixelBufferAdaptor::make(input);
    writer->addInput(input);
    ASSERT_TRUE(writer->startWriting());
    writer->startSession(MediaTime::zero());
    auto buffer = adaptor->pixelBufferPool()->makeBuffer();
    // Left half red, right half blue.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            uint32_t v = x < 32 ? 0xffff0000 : 0xff0000ff;
            std::memcpy(buffer->data() + y * buffer->stride() + x * 4, &v, 4);
        }
    ASSERT_TRUE(adaptor->appendPixelBuffer(*buffer, MediaTime::zero()));
    writer->endSession(MediaTime(1, 1));
    std::atomic<int> calls{0};
    writer->finishWriting([&] { ++calls; });
    ASSERT_TRUE(runUntilDone([&] { return calls > 0; }));
    ASSERT_EQ(writer->status(), AssetWriter::Status::Completed);

    ImageGenerator generator(Asset::make(path));
    generator.setAppliesPreferredTrackTransform(true);
    std::shared_ptr<Image> image;
    generator.generateImageAsynchronously(MediaTime(0, 5), [&](std::shared_ptr<Image> result, MediaTime, std::optional<MediaError>) {
        image = result;
    });
    ASSERT_TRUE(runUntilDone([&] { return image != nullptr; }));
    ASSERT_EQ(image->pixelWidth(), 32);
    ASSERT_EQ(image->pixelHeight(), 64);
    // Turned clockwise: the left (red) half is now on top.
    EXPECT_TRUE(near(image->pixel(16, 8), 0xffff0000, 30)) << std::hex << image->pixel(16, 8);
    EXPECT_TRUE(near(image->pixel(16, 56), 0xff0000ff, 30)) << std::hex << image->pixel(16, 56);
}

// A picture the video's size goes to the writer from its own pixels; one of
// another size is refused and leaves no frame.
TEST_F(WriterReaderTest, APictureOfTheVideosSizeIsWrittenFromItsOwnPixels)
{
    std::string path = (AppPaths::documents() / "pictures.mp4").string();
    auto writer = AssetWriter::make(path, FileType::Mpeg4);
    auto input = AssetWriterInput::makeVideo({64, 32, 500000});
    auto adaptor = PixelBufferAdaptor::make(input);
    writer->addInput(input);
    ASSERT_TRUE(writer->startWriting());
    writer->startSession(MediaTime::zero());
    // Left half red, right half blue, a green bar along the bottom rows.
    auto halves = [](int width, int height) {
        auto image = std::make_shared<Image>(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint32_t v = y >= height - 8 ? 0xff00ff00 : x < width / 2 ? 0xffff0000 : 0xff0000ff;
                std::memcpy(image->data() + y * image->stride() + x * 4, &v, 4);
            }
        return image;
    };
    EXPECT_FALSE(adaptor->appendImage(*halves(32, 32), MediaTime::zero()));
    EXPECT_FALSE(adaptor->appendImage(*halves(64, 16), MediaTime::zero()));
    ASSERT_TRUE(adaptor->appendImage(*halves(64, 32), MediaTime::zero()));
    writer->endSession(MediaTime(1, 1));
    std::atomic<int> calls{0};
    writer->finishWriting([&] { ++calls; });
    ASSERT_TRUE(runUntilDone([&] { return calls > 0; }));
    ASSERT_EQ(writer->status(), AssetWriter::Status::Completed);

    auto asset = Asset::make(path);
    auto reader = AssetReader::make(asset);
    auto output = VideoFrameOutput::make(asset->tracks(MediaType::Video).at(0));
    reader->addOutput(output);
    ASSERT_TRUE(reader->startReading());
    std::vector<std::shared_ptr<Image>> frames;
    while (auto sample = output->next())
        frames.push_back(sample->pixelBuffer->toImage());
    ASSERT_EQ(frames.size(), 1u);
    const struct {
        int x, y;
        uint32_t colour;
    } spots[] = {{8, 8, 0xffff0000}, {56, 8, 0xff0000ff}, {8, 28, 0xff00ff00}, {56, 28, 0xff00ff00}};
    for (const auto& spot : spots)
        EXPECT_TRUE(near(frames[0]->pixel(spot.x, spot.y), spot.colour, 30))
            << spot.x << "," << spot.y << ": " << std::hex << frames[0]->pixel(spot.x, spot.y);
}

TEST_F(WriterReaderTest, ReadyForMoreDataCallsBackOnTheQueueUntilFinished)
{
    std::string path = (AppPaths::documents() / "pumped.mp4").string();
    auto writer = AssetWriter::make(path, FileType::AppleM4V);
    auto input = AssetWriterInput::makeVideo({64, 64, 0});
    input->setExpectsMediaDataInRealTime(false);
    auto adaptor = PixelBufferAdaptor::make(input);
    writer->addInput(input);
    EXPECT_FALSE(writer->canAddInput(AssetWriterInput::makeVideo({64, 64, 0})));
    ASSERT_TRUE(writer->startWriting());
    writer->startSession(MediaTime::zero());
    auto queue = std::make_shared<DispatchQueue>("mediaInputQueue");
    std::atomic<int> appended{0};
    std::atomic<bool> finished{false};
    input->requestMediaDataWhenReady(queue, [&] {
        while (input->isReadyForMoreMediaData() && appended < 10) {
            auto buffer = adaptor->pixelBufferPool()->makeBuffer();
            buffer->fill(0xff808080);
            adaptor->appendPixelBuffer(*buffer, MediaTime(appended * 20, 600));
            ++appended;
        }
        if (appended == 10 && !finished) {
            input->markAsFinished();
            writer->endSession(MediaTime(200, 600));
            writer->finishWriting([&] { finished = true; });
        }
    });
    ASSERT_TRUE(runUntilDone([&] { return finished.load(); }));
    EXPECT_EQ(writer->status(), AssetWriter::Status::Completed);
    EXPECT_FALSE(adaptor->appendPixelBuffer(*adaptor->pixelBufferPool()->makeBuffer(), MediaTime(300, 600)));
    EXPECT_NEAR(Asset::make(path)->duration().seconds(), 200.0 / 600, 0.002);
}

// A block with nothing to append is asked again only once something changes
// (here a frame appended from elsewhere), however far the clock moves.
TEST_F(WriterReaderTest, ABlockWithNothingToAppendWaitsForAChangeNotAPoll)
{
    std::string path = (AppPaths::documents() / "waiting.mp4").string();
    auto writer = AssetWriter::make(path, FileType::Mpeg4);
    auto input = AssetWriterInput::makeVideo({64, 64, 0});
    auto adaptor = PixelBufferAdaptor::make(input);
    writer->addInput(input);
    ASSERT_TRUE(writer->startWriting());
    writer->startSession(MediaTime::zero());
    auto queue = std::make_shared<DispatchQueue>("waiting");
    std::atomic<int> calls{0};
    std::atomic<bool> finished{false};
    input->requestMediaDataWhenReady(queue, [&] {
        // The first call has nothing to append; the next one ends the input.
        if (++calls == 2) {
            input->markAsFinished();
            writer->endSession(MediaTime(60, 600));
            writer->finishWriting([&] { finished = true; });
        }
    });
    ASSERT_TRUE(runUntilDone([&] { return calls == 1; }));
    clock->advance(10);
    queue->sync([] {});
    queue->sync([] {});
    EXPECT_EQ(calls, 1) << "asked again with nothing changed";

    auto buffer = adaptor->pixelBufferPool()->makeBuffer();
    buffer->fill(0xff336699);
    ASSERT_TRUE(adaptor->appendPixelBuffer(*buffer, MediaTime::zero()));
    ASSERT_TRUE(runUntilDone([&] { return finished.load(); }));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(writer->status(), AssetWriter::Status::Completed);
}

// The request block usually owns the adaptor (and through it the input and
// its pool of frame-sized buffers); every way a run ends must let go of it,
// and a queue the caller dropped stays usable until then.
TEST_F(WriterReaderTest, EndedRunsLetGoOfTheRequestBlockAndItsPool)
{
    enum class Ending { MarkFinished, FinishWriting, Cancel };
    for (Ending ending : {Ending::MarkFinished, Ending::FinishWriting, Ending::Cancel}) {
        SCOPED_TRACE(static_cast<int>(ending));
        std::string path = (AppPaths::documents() / ("released" + std::to_string(static_cast<int>(ending)) + ".mp4")).string();
        auto writer = AssetWriter::make(path, FileType::Mpeg4);
        auto input = AssetWriterInput::makeVideo({1280, 720, 0});
        writer->addInput(input);
        ASSERT_TRUE(writer->startWriting());
        writer->startSession(MediaTime::zero());
        std::weak_ptr<PixelBufferAdaptor> weakAdaptor;
        std::weak_ptr<Queue> weakQueue;
        std::atomic<int> appended{0};
        std::atomic<bool> done{false};
        {
            auto adaptor = PixelBufferAdaptor::make(input);
            weakAdaptor = adaptor;
            auto queue = std::make_shared<DispatchQueue>("per-run");
            weakQueue = queue;
            std::weak_ptr<AssetWriterInput> weakInput = input;
            std::weak_ptr<AssetWriter> weakWriter = writer;
            input->requestMediaDataWhenReady(queue, [adaptor, weakInput, weakWriter, ending, &appended, &done] {
                auto input = weakInput.lock();
                auto writer = weakWriter.lock();
                if (!input || !writer)
                    return;
                if (appended < 3) {
                    auto buffer = adaptor->pixelBufferPool()->makeBuffer();
                    buffer->fill(0xff204060);
                    adaptor->appendPixelBuffer(*buffer, MediaTime(appended * 20, 600));
                    ++appended;
                    return;
                }
                if (ending == Ending::MarkFinished) {
                    input->markAsFinished();
                    done = true;
                } else if (ending == Ending::FinishWriting) {
                    writer->endSession(MediaTime(60, 600));
                    writer->finishWriting([&done] { done = true; });
                } else {
                    writer->cancelWriting();
                    done = true;
                }
            });
        } // the caller keeps neither the adaptor nor the queue
        ASSERT_TRUE(runUntilDone([&] { return done.load() && weakAdaptor.expired() && weakQueue.expired(); }));
        EXPECT_EQ(appended, 3);
        if (ending == Ending::FinishWriting) {
            EXPECT_EQ(writer->status(), AssetWriter::Status::Completed);
        }
    }
}

TEST_F(WriterReaderTest, AudioOutputReadsARangeAndResets)
{
    std::string path = kit::testing::makeTone("tone.wav", 3.0, 441, 44100, 2);
    auto asset = Asset::make(path);
    auto output = AudioSampleOutput::make(asset->tracks(MediaType::Audio).at(0));
    auto reader = AssetReader::make(asset);
    reader->setTimeRange(TimeRange(MediaTime(1, 1), MediaTime(1, 2)));
    reader->addOutput(output);
    ASSERT_TRUE(reader->startReading());
    int64_t frames = 0;
    std::optional<MediaTime> first;
    while (auto buffer = output->next(1000)) {
        if (!first)
            first = buffer->presentationTime;
        EXPECT_EQ(buffer->channels, 2);
        frames += buffer->frames();
    }
    EXPECT_EQ(frames, 22050);
    EXPECT_EQ(*first, MediaTime(1, 1));
    EXPECT_EQ(reader->status(), AssetReader::Status::Completed);
    ASSERT_TRUE(output->resetForReadingTimeRange(TimeRange(MediaTime(2, 1), MediaTime::positiveInfinity())));
    frames = 0;
    while (auto buffer = output->next())
        frames += buffer->frames();
    EXPECT_EQ(frames, 44100);
}

namespace {

// The number x264 writes after "threads=" in the settings it stores in the
// stream, or -1.
int x264ThreadsIn(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string key = " threads=";
    size_t at = bytes.find(key);
    return at == std::string::npos ? -1 : std::atoi(bytes.c_str() + at + key.size());
}

} // namespace

// The picture encoder uses the cores the process may use, as the ffmpeg
// command line has x264 do, not one thread.
TEST_F(WriterReaderTest, TheVideoEncoderRunsOnEveryCoreTheProcessMayUse)
{
    cpu_set_t original;
    ASSERT_EQ(sched_getaffinity(0, sizeof(original), &original), 0);
    if (CPU_COUNT(&original) < 2)
        GTEST_SKIP() << "one core only";
    // Two of the allowed cores, for this thread, which opens the encoder.
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu)
        if (CPU_ISSET(cpu, &original)) {
            CPU_SET(cpu, &two);
            ++taken;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof(two), &two), 0);
    std::string path = kit::testing::makeColourVideo("threads.mp4", 320, 180, {{0, 0xffff0000}, {1, 0xff00ff00}}, 2.0);
    sched_setaffinity(0, sizeof(original), &original);

    // x264's own choice for two cores: one and a half frame threads a core.
    EXPECT_EQ(x264ThreadsIn(path), 3);
}
