/*
 * Tests worker queues from outside, through the order in which posted blocks run, the process's
 * thread count, object lifetimes and thread priorities. Blocks write to atomics or mutex-guarded
 * vectors on a worker thread while the test thread polls them through runUntilDone. Delays follow
 * the test's manual clock, so a test advances the clock and then waits for the worker to catch up.
 */
#include "kit/base/Queue.h"
#include "kit/testing/TestEnvironment.h"

#include <algorithm>
#include <atomic>
#include <dirent.h>
#include <sys/resource.h>
#include <mutex>
#include <vector>

using namespace kit;

namespace {

class WorkerQueueTest : public kit::testing::AppTest {};

// Linux lists one directory per live thread under /proc/self/task. Names starting with a dot are
// left out, which drops the "." and ".." entries. The result is 0 if the directory can't be
// opened.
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

// Delays on worker queues follow kit::clock(): the test's manual clock moves them.
TEST_F(WorkerQueueTest, DelayedBlocksRunInDueOrderOnTheManualClockWithoutAThreadEach)
{
    for (bool serial : {true, false}) {
        SCOPED_TRACE(serial ? "serial" : "concurrent");
        std::unique_ptr<Queue> queue = serial ? std::unique_ptr<Queue>(std::make_unique<DispatchQueue>("delays"))
                                              : std::make_unique<ConcurrentQueue>("delays", 1);
        // Counted once the queue exists, so the comparison below covers just the 53 posts that
        // follow.
        int before = threadCount();
        std::mutex mutex;
        std::vector<int> order;
        auto record = [&](int n) {
            return [&, n] {
                std::lock_guard lock(mutex);
                order.push_back(n);
            };
        };
        auto recorded = [&] {
            std::lock_guard lock(mutex);
            return order;
        };
        // Everything due so far has run once two blocks posted after it have.
        auto settle = [&] {
            for (int round = 0; round < 2; ++round) {
                std::atomic<bool> reached{false};
                queue->async([&reached] { reached = true; });
                ASSERT_TRUE(runUntilDone([&] { return reached.load(); }));
            }
        };
        // Posted in reverse of their due order, so running blocks in posting order would record 3
        // before 2.
        queue->asyncAfter(60, record(3));
        queue->asyncAfter(20, record(2));
        queue->async(record(1));
        for (int i = 0; i < 50; ++i)
            queue->asyncAfter(600, [] {});
        EXPECT_EQ(threadCount(), before);
        settle();
        EXPECT_EQ(recorded(), (std::vector<int>{1})) << "no delay is due before the clock moves";
        // 19.5 is just short of the 20 delay. One more makes 20.5 and releases block 2, then 40
        // more makes 60.5 and releases block 3, while the 600 delays stay pending.
        clock->advance(19.5);
        settle();
        EXPECT_EQ(recorded(), (std::vector<int>{1}));
        clock->advance(1);
        ASSERT_TRUE(runUntilDone([&] { return recorded().size() == 2; }));
        clock->advance(40);
        ASSERT_TRUE(runUntilDone([&] { return recorded().size() == 3; }));
        EXPECT_EQ(recorded(), (std::vector<int>{1, 2, 3}));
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
        // The pending block now holds the last strong reference, so the weak pointer expires only
        // if the queue destroys that block.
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
            // Posted before the handle is dropped, so this inner block must still run for the
            // count to reach 2.
            queue->async([&ran] { ++ran; });
            ++ran;
            queue.reset();
        });
    }
    ASSERT_TRUE(runUntilDone([&] { return ran == 2 && weak.expired(); }));
}

// Background work yields to the main thread: a busy core would otherwise
// cut a frame's drawing into slices shared with it.
TEST_F(WorkerQueueTest, TheBackgroundQueueRunsBelowTheMainThreadAndTheGlobalOneBesideIt)
{
    const int main = getpriority(PRIO_PROCESS, 0);
    struct Case {
        const char* name;
        Queue& queue;
        int expected;
    };
    // 19 is the weakest nice value Linux accepts, so the expected sum is capped there.
    for (const Case& one : { Case { "global", globalQueue(), main },
             Case { "background", backgroundQueue(), std::min(19, main + kBackgroundNiceness) } }) {
        SCOPED_TRACE(one.name);
        // -100 lies outside the nice range of -20 to 19, so it can't be mistaken for a reading.
        std::atomic<int> seen { -100 };
        one.queue.async([&] { seen = getpriority(PRIO_PROCESS, 0); });
        ASSERT_TRUE(runUntilDone([&] { return seen != -100; }));
        EXPECT_EQ(seen, one.expected);
    }
    EXPECT_EQ(getpriority(PRIO_PROCESS, 0), main) << "the main thread keeps its own";
}

TEST_F(WorkerQueueTest, SharedProcessQueuesAreTheQueuesThemselves)
{
    // Addresses are compared, so a handle to another queue of the same kind would fail.
    EXPECT_EQ(sharedMainQueue().get(), &mainQueue());
    EXPECT_EQ(sharedGlobalQueue().get(), &globalQueue());
    EXPECT_EQ(sharedSystemQueue().get(), &systemQueue());
}

} // namespace
