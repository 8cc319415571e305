#include "kit/base/Queue.h"
#include "kit/testing/TestEnvironment.h"

#include <atomic>
#include <dirent.h>
#include <mutex>
#include <vector>

using namespace kit;

namespace {

class WorkerQueueTest : public kit::testing::AppTest {};

int threadCount()
{
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(tasks))
            count += entry->d_name[0] != '.';
        closedir(tasks);
    }
    return count;
}

// Delays on worker queues are real time: these are short, and the order is what counts.
TEST_F(WorkerQueueTest, DelayedBlocksRunInDueOrderWithoutAThreadEach)
{
    for (bool serial : {true, false}) {
        SCOPED_TRACE(serial ? "serial" : "concurrent");
        std::unique_ptr<Queue> queue = serial ? std::unique_ptr<Queue>(std::make_unique<DispatchQueue>("delays"))
                                              : std::make_unique<ConcurrentQueue>("delays", 1);
        int before = threadCount();
        std::mutex mutex;
        std::vector<int> order;
        auto record = [&](int n) {
            return [&, n] {
                std::lock_guard lock(mutex);
                order.push_back(n);
            };
        };
        queue->asyncAfter(0.06, record(3));
        queue->asyncAfter(0.02, record(2));
        queue->async(record(1));
        for (int i = 0; i < 50; ++i)
            queue->asyncAfter(600, [] {});
        EXPECT_EQ(threadCount(), before);
        ASSERT_TRUE(runUntil([&] {
            std::lock_guard lock(mutex);
            return order.size() == 3;
        }));
        EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    }
}

// Blocks not yet due go with the queue, and what they hold is freed.
TEST_F(WorkerQueueTest, DestroyedQueueDropsPendingDelaysAndFreesThem)
{
    auto held = std::make_shared<int>(7);
    std::weak_ptr<int> weak = held;
    std::atomic<bool> ran{false};
    {
        DispatchQueue queue("short-lived");
        queue.asyncAfter(600, [held, &ran] { ran = true; });
        held.reset();
    }
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(ran);
}

// A per-run queue whose last owner is one of its own blocks ends quietly.
TEST_F(WorkerQueueTest, LastOwnerMayLetGoFromTheQueuesOwnBlock)
{
    std::atomic<int> ran{0};
    std::weak_ptr<Queue> weak;
    {
        QueuePtr queue = std::make_shared<DispatchQueue>("self-owned");
        weak = queue;
        queue->async([&ran, queue]() mutable {
            queue->async([&ran] { ++ran; });
            ++ran;
            queue.reset();
        });
    }
    ASSERT_TRUE(runUntil([&] { return ran == 2 && weak.expired(); }));
}

TEST_F(WorkerQueueTest, SharedProcessQueuesAreTheQueuesThemselves)
{
    EXPECT_EQ(sharedMainQueue().get(), &mainQueue());
    EXPECT_EQ(sharedGlobalQueue().get(), &globalQueue());
    EXPECT_EQ(sharedSystemQueue().get(), &systemQueue());
}

} // namespace
