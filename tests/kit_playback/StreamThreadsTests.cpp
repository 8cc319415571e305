#include "kit/playback/Player.h"
#include "kit/playback/PlayerItem.h"
#include "kit/playback/PlayerVideoOutput.h"
#include "kit/testing/TestEnvironment.h"

#include "../kit_media/MediaFixtures.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <sched.h>

using namespace kit;

namespace {

class StreamThreadsTest : public kit::testing::AppTest {};

std::vector<int> processorsIn(const cpu_set_t& set)
{
    std::vector<int> processors;
    for (int processor = 0; processor < CPU_SETSIZE; ++processor)
        if (CPU_ISSET(processor, &set))
            processors.push_back(processor);
    return processors;
}

// The processors each of this process's threads named `name` may run on.
std::vector<std::vector<int>> processorsOfThreads(const std::string& name)
{
    std::vector<std::vector<int>> found;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string comm;
        std::getline(std::ifstream(task.path() / "comm"), comm);
        if (comm != name)
            continue;
        cpu_set_t set;
        CPU_ZERO(&set);
        if (sched_getaffinity(std::stoi(task.path().filename().string()), sizeof set, &set) == 0)
            found.push_back(processorsIn(set));
    }
    return found;
}

// The opener is the main thread, whose turns draw the player in: the
// item's reading and decoding run where it does not, whichever of the
// processors it was on.
TEST_F(StreamThreadsTest, TheItemsThreadsKeepOffTheProcessorOfTheThreadThatOpenedIt)
{
    cpu_set_t before;
    CPU_ZERO(&before);
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    const auto allowed = processorsIn(before);
    if (allowed.size() < 2)
        GTEST_SKIP() << "the test may run on one processor only";
    // Held to two, so the threads are left exactly the other one.
    cpu_set_t two;
    CPU_ZERO(&two);
    CPU_SET(allowed[0], &two);
    CPU_SET(allowed[1], &two);
    ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
    struct Restore {
        cpu_set_t set;
        ~Restore() { sched_setaffinity(0, sizeof set, &set); }
    } restore {before};

    std::string video = kit::testing::makeColourVideo("threads.mp4", 64, 48, {{0.0, 0xFFFF0000}}, 1.0);
    auto player = Player::make(PlayerItem::make(video), AudioOutput::makeNull());
    PlayerVideoOutput output(player);
    ASSERT_TRUE(runUntilDone([&] { return output.currentPixelBuffer() != nullptr; }));
    for (const char* name : {"item reader", "item decoder"}) {
        auto found = processorsOfThreads(name);
        ASSERT_EQ(found.size(), 1u) << name;
        ASSERT_EQ(found[0].size(), 1u) << name << ": may run on " << found[0].size() << " processors";
        EXPECT_TRUE(found[0][0] == allowed[0] || found[0][0] == allowed[1]) << name;
    }
    const auto reader = processorsOfThreads("item reader");
    const auto decoder = processorsOfThreads("item decoder");
    EXPECT_EQ(reader, decoder) << "both keep off the one processor the opener was on";
}

} // namespace
