// A long AAC track is encoded in stretches side by side, holding a bounded
// window of samples: the writer's peak memory does not grow with the track
// (under AddressSanitizer too: there the live heap is what is measured).
// On one core there is nothing to run side by side: the track is encoded in
// one pass as it comes, holding no window at all. An export reads its long
// track in stretches itself, each from its own reader, holding no samples.
#include "kit/base/AppPaths.h"
#include "kit/media/Asset.h"
#include "kit/media/AudioFile.h"
#include "kit/media/ExportSession.h"
#include "kit/testing/TestEnvironment.h"

#include <sched.h>

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <future>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define KICKMORA_ASAN 1
// The sanitizer runtime's allocator interface (GCC ships no header for it).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t), void (*)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void*);
}
#else
#define KICKMORA_ASAN 0
#endif

using namespace kit;

namespace {

class WriterMemoryTest : public kit::testing::AppTest {};

#if KICKMORA_ASAN
// The heap's live bytes since counting began, and their peak, kept by the
// sanitizer's allocation hooks (installed once per process).
std::atomic<bool> g_counting { false };
std::atomic<int64_t> g_live { 0 }, g_peak { 0 };

void countMalloc(const volatile void*, size_t size)
{
    if (!g_counting)
        return;
    const int64_t now = g_live += static_cast<int64_t>(size);
    int64_t peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) { }
}

void countFree(const volatile void* block)
{
    // Still allocated while the hook runs.
    if (g_counting && block)
        g_live -= static_cast<int64_t>(__sanitizer_get_allocated_size(block));
}
#else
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
#endif

// How far the memory the process holds grew at its peak, from its making
// on: the resident memory's high-water mark. AddressSanitizer keeps freed
// blocks resident in its quarantine (hundreds of MiB), so under it the
// measure is the heap's live bytes instead, counted at every allocation.
class PeakGrowth {
public:
    PeakGrowth()
    {
#if KICKMORA_ASAN
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(countMalloc, countFree) != 0;
        EXPECT_TRUE(installed);
        g_live = 0;
        g_peak = 0;
        g_counting = true;
#else
        std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again at what is resident now
        m_before = residentMiB("VmRSS:");
#endif
    }
    ~PeakGrowth()
    {
#if KICKMORA_ASAN
        g_counting = false;
#endif
    }
    PeakGrowth(const PeakGrowth&) = delete;
    PeakGrowth& operator=(const PeakGrowth&) = delete;

    double mib() const
    {
#if KICKMORA_ASAN
        return static_cast<double>(g_peak.load()) / (1024 * 1024);
#else
        return residentMiB("VmHWM:") - m_before;
#endif
    }

private:
    double m_before = 0;
};

// Writes `seconds` of stereo AAC and returns how far the peak resident memory grew meanwhile.
double peakGrowthWriting(const std::string& name, int seconds)
{
    constexpr int rate = 44100, channels = 2;
    AudioFileSettings settings;
    settings.channels = channels;
    auto file = AudioFile::openForWriting((AppPaths::documents() / name).string(), settings);
    EXPECT_TRUE(file);
    if (!file)
        return 0;
    AudioBuffer buffer(file->processingFormat(), rate);
    buffer.frameLength = rate;
    PeakGrowth growth; // measured from here
    for (int second = 0; second < seconds; ++second) {
        for (int i = 0; i < rate; ++i)
            for (int c = 0; c < channels; ++c)
                buffer.samples[static_cast<size_t>(i) * channels + c] = static_cast<float>(0.3 * std::sin(0.0627 * (second * rate + i)));
        EXPECT_TRUE(file->write(buffer));
    }
    EXPECT_TRUE(file->close());
    return growth.mib();
}

} // namespace

TEST_F(WriterMemoryTest, ALongAacTrackHoldsABoundedWindow)
{
    const double grown = peakGrowthWriting("long.m4a", 240); // 81 MiB of samples
    std::cout << "peak growth while writing 240 s of stereo AAC: " << grown << " MiB" << std::endl;
    EXPECT_LT(grown, 60) << "the writer held far more than its window";
    EXPECT_NEAR(Asset::make((AppPaths::documents() / "long.m4a").string())->duration().seconds(), 240, 0.001);
}

TEST_F(WriterMemoryTest, OnOneCoreALongAacTrackIsEncodedInOnePass)
{
    // The writer's threads start from this one and keep its single core.
    cpu_set_t saved, one;
    ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &saved)) {
            CPU_SET(cpu, &one);
            break;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const double grown = peakGrowthWriting("one-core.m4a", 120); // 40 MiB of samples
    sched_setaffinity(0, sizeof saved, &saved);
    std::cout << "peak growth writing 120 s of stereo AAC on one core: " << grown << " MiB" << std::endl;
    EXPECT_LT(grown, 12) << "the writer held a window of samples on a single core";
    EXPECT_NEAR(Asset::make((AppPaths::documents() / "one-core.m4a").string())->duration().seconds(), 120, 0.001);
}

TEST_F(WriterMemoryTest, ALongExportReadsItsStretchesWithoutHoldingTheirSamples)
{
    const std::string source = (AppPaths::documents() / "source.m4a").string();
    peakGrowthWriting("source.m4a", 240); // 81 MiB of samples once decoded
    auto session = ExportSession::make(Asset::make(source), ExportSession::presetAppleM4A);
    const std::string path = (AppPaths::documents() / "exported.m4a").string();
    session->setOutputURL(path);
    session->setOutputFileType(FileType::AppleM4A);
    PeakGrowth growth;
    std::promise<void> done;
    session->exportAsynchronously([&] { done.set_value(); });
    done.get_future().wait();
    ASSERT_EQ(session->status(), ExportSession::Status::Completed);
    const double grown = growth.mib();
    std::cout << "peak growth exporting 240 s of stereo AAC: " << grown << " MiB" << std::endl;
    // The live heap counts whole blocks where resident memory counts only
    // the pages touched (about 32 MiB against 23 here); either bound is far
    // under the 81 MiB the track's samples would take.
    constexpr double bound = KICKMORA_ASAN ? 40 : 30;
    EXPECT_LT(grown, bound) << "the export held a window of samples";
    EXPECT_NEAR(Asset::make(path)->duration().seconds(), 240, 0.001);
}
