// A long AAC track is encoded in stretches side by side, holding a bounded
// window of samples: the writer's peak memory does not grow with the track.
#include "kit/base/AppPaths.h"
#include "kit/media/Asset.h"
#include "kit/media/AudioFile.h"
#include "kit/testing/TestEnvironment.h"

#include <cmath>
#include <fstream>
#include <string>

using namespace kit;

namespace {

class WriterMemoryTest : public kit::testing::AppTest {};

// The process's resident memory, or its peak since the last reset, in MiB.
double residentMiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stod(line.substr(line.find(':') + 1)) / 1024;
    return 0;
}

} // namespace

TEST_F(WriterMemoryTest, ALongAacTrackHoldsABoundedWindow)
{
    constexpr int rate = 44100, channels = 2, seconds = 240; // 81 MiB of samples
    AudioFileSettings settings;
    settings.channels = channels;
    auto file = AudioFile::openForWriting((AppPaths::documents() / "long.m4a").string(), settings);
    ASSERT_TRUE(file);
    AudioBuffer buffer(file->processingFormat(), rate);
    buffer.frameLength = rate;
    // Measured from here: the peak starts again at what is resident now.
    std::ofstream("/proc/self/clear_refs") << "5";
    const double before = residentMiB("VmRSS:");
    for (int second = 0; second < seconds; ++second) {
        for (int i = 0; i < rate; ++i)
            for (int c = 0; c < channels; ++c)
                buffer.samples[static_cast<size_t>(i) * channels + c] = static_cast<float>(0.3 * std::sin(0.0627 * (second * rate + i)));
        ASSERT_TRUE(file->write(buffer));
    }
    ASSERT_TRUE(file->close());
    const double grown = residentMiB("VmHWM:") - before;
    std::cout << "peak growth while writing " << seconds << " s of stereo AAC: " << grown << " MiB" << std::endl;
    EXPECT_LT(grown, 60) << "the writer held far more than its window";
    EXPECT_NEAR(Asset::make((AppPaths::documents() / "long.m4a").string())->duration().seconds(), seconds, 0.001);
}
