// A picture written in the background: x264's threads run below the thread
// that started the writer, which keeps its own priority, and the file holds
// the same pictures as one written in the foreground.
#include "HeldCores.h"

#include "kit/base/AppPaths.h"
#include "kit/base/Queue.h"
#include "kit/base/RunLoop.h"
#include "kit/media/Asset.h"
#include "kit/media/AssetReader.h"
#include "kit/media/AssetWriter.h"
#include "kit/testing/TestEnvironment.h"

#include <sys/resource.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace kit;

class WriterBackgroundTest : public kit::testing::AppTest {};

namespace {

std::set<int> threadIds()
{
    std::set<int> ids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ids.insert(std::stoi(entry.path().filename().string()));
    return ids;
}

// A thread's niceness, from the 19th field of its stat line (after the name's closing parenthesis).
int niceness(int thread)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string line;
    std::getline(stat, line);
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int index = 3; index <= 19 && fields >> field; ++index) {
    }
    return std::stoi(field);
}

struct Written {
    std::vector<int> newThreadNiceness; // of the threads the writer started, while it writes
    std::string path;
};

// Six pictures, each a pattern of its own, one a second.
Written writePictures(const std::string& name, bool background)
{
    Written written;
    written.path = (AppPaths::documents() / name).string();
    auto writer = AssetWriter::make(written.path, FileType::Mpeg4);
    AssetWriterInput::VideoSettings settings {320, 240, 0};
    settings.inBackground = background;
    auto input = AssetWriterInput::makeVideo(settings);
    auto adaptor = PixelBufferAdaptor::make(input);
    writer->addInput(input);
    const std::set<int> before = threadIds();
    EXPECT_TRUE(writer->startWriting());
    for (int thread : threadIds())
        if (!before.count(thread))
            written.newThreadNiceness.push_back(niceness(thread));
    writer->startSession(MediaTime::zero());
    for (int second = 0; second < 6; ++second) {
        auto buffer = adaptor->pixelBufferPool()->makeBuffer();
        for (int y = 0; y < buffer->height(); ++y) {
            auto* row = reinterpret_cast<uint32_t*>(buffer->data() + static_cast<size_t>(y) * buffer->stride());
            for (int x = 0; x < buffer->width(); ++x)
                row[x] = 0xff000000u | static_cast<uint32_t>((x * (second + 1)) & 0xff) << 16
                    | static_cast<uint32_t>((y * 3 + second * 40) & 0xff) << 8 | static_cast<uint32_t>((x ^ y) & 0xff);
        }
        EXPECT_TRUE(adaptor->appendPixelBuffer(*buffer, MediaTime(second, 1)));
    }
    input->markAsFinished();
    writer->endSession(MediaTime(6, 1));
    std::atomic<bool> done {false};
    writer->finishWriting([&] { done = true; });
    mainRunLoop().runUntil([&] { return done.load(); }, 60);
    EXPECT_EQ(writer->status(), AssetWriter::Status::Completed);
    return written;
}

// Every decoded picture's pixels, one after another.
std::vector<std::vector<uint8_t>> pictures(const std::string& path)
{
    auto asset = Asset::make(path);
    auto reader = AssetReader::make(asset);
    auto output = VideoFrameOutput::make(asset->tracks(MediaType::Video).at(0));
    reader->addOutput(output);
    EXPECT_TRUE(reader->startReading());
    std::vector<std::vector<uint8_t>> all;
    while (auto sample = output->next()) {
        const PixelBuffer& buffer = *sample->pixelBuffer;
        all.emplace_back(buffer.data(), buffer.data() + static_cast<size_t>(buffer.height()) * buffer.stride());
    }
    return all;
}

} // namespace

TEST_F(WriterBackgroundTest, TheEncoderInTheBackgroundRunsBelowItsCallerAndWritesTheSamePictures)
{
    if (kit::testing::HeldCores::allowed() < 2)
        GTEST_SKIP() << "one core only: x264 makes no threads of its own";
    // Two cores, so x264 makes its frame threads whatever the machine.
    kit::testing::HeldCores two(2);
    ASSERT_TRUE(two.held());
    const int own = getpriority(PRIO_PROCESS, 0);
    struct Case {
        const char* name;
        bool background;
        int expected; // each new thread's niceness
    };
    const Case cases[] = {
        {"foreground.mp4", false, own},
        {"background.mp4", true, std::min(19, own + kBackgroundNiceness)},
    };
    std::vector<std::vector<std::vector<uint8_t>>> decoded;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Written written = writePictures(row.name, row.background);
        EXPECT_EQ(getpriority(PRIO_PROCESS, 0), own); // the caller keeps its own
        EXPECT_GE(written.newThreadNiceness.size(), 3u); // x264's frame threads at least
        for (int value : written.newThreadNiceness)
            EXPECT_EQ(value, row.expected);
        decoded.push_back(pictures(written.path));
        EXPECT_EQ(decoded.back().size(), 6u);
    }
    EXPECT_TRUE(decoded[0] == decoded[1]) << "the pictures differ";
}
