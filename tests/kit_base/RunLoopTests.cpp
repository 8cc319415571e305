#include "kit/base/Queue.h"
#include "kit/base/RunLoop.h"
#include "kit/testing/TestEnvironment.h"

#include <atomic>
#include <cmath>
#include <string>
#include <vector>

using namespace kit;

class RunLoopTest : public kit::testing::AppTest { };

TEST_F(RunLoopTest, AsyncFromMainRunsOnALaterTurn)
{
    bool ran = false;
    mainQueue().async([&] { ran = true; });
    EXPECT_FALSE(ran);
    mainRunLoop().drain();
    EXPECT_TRUE(ran);
}

// Work split over turns: a block for the next turn waits for the next
// runOnce (the host draws a frame between), while what async() posts
// meanwhile runs in this one; draining (tests) runs it too.
TEST_F(RunLoopTest, ANextTurnBlockWaitsForTheNextTurn)
{
    std::vector<std::string> log;
    mainQueue().async([&] {
        log.push_back("tap");
        mainRunLoop().asyncNextTurn([&] { log.push_back("next turn"); });
        mainQueue().async([&] { log.push_back("same turn"); });
    });
    mainRunLoop().runOnce(0);
    EXPECT_EQ(log, (std::vector<std::string> { "tap", "same turn" }));
    mainRunLoop().runOnce(0);
    EXPECT_EQ(log, (std::vector<std::string> { "tap", "same turn", "next turn" }));
    mainRunLoop().asyncNextTurn([&] { log.push_back("drained"); });
    mainRunLoop().drain();
    EXPECT_EQ(log.back(), "drained");
}

TEST_F(RunLoopTest, DelaysFireInDueOrderIncludingOnesQueuedFromWithin)
{
    std::vector<std::string> log;
    double start = clock->now();
    auto stamp = [&](const std::string& what) { log.push_back(what + "@" + std::to_string(int(clock->now() - start))); };
    mainQueue().asyncAfter(5, [&] { stamp("five"); });
    mainQueue().asyncAfter(1, [&] {
        stamp("one");
        mainQueue().asyncAfter(2, [&] { stamp("nested"); });
        mainQueue().async([&] { stamp("soon"); });
    });
    mainQueue().asyncAfter(1, [&] { stamp("one-b"); });

    runFor(0.5);
    EXPECT_TRUE(log.empty());
    runFor(10);
    EXPECT_EQ(log, (std::vector<std::string> { "one@1", "one-b@1", "soon@1", "nested@3", "five@5" }));
    EXPECT_DOUBLE_EQ(clock->now() - start, 10.5);
}

TEST_F(RunLoopTest, RepeatingTimerKeepsCadenceAndStopsWhenInvalidatedOrDestroyed)
{
    int ticks = 0;
    auto timer = Timer::scheduled(1.0, true, [&](Timer&) { ++ticks; });
    runFor(3.5);
    EXPECT_EQ(ticks, 3);
    timer->invalidate();
    runFor(3);
    EXPECT_EQ(ticks, 3);

    int other = 0;
    auto second = Timer::scheduled(1.0, true, [&](Timer&) { ++other; });
    runFor(1);
    second.reset();
    runFor(5);
    EXPECT_EQ(other, 1);
}

// The desktop host draws the window again after loud work only: a quiet
// timer's firing alone is not.
TEST_F(RunLoopTest, QuietTimersAloneLeaveNoLoudWork)
{
    auto& loop = kit::mainRunLoop();
    loop.takeLoudWork();
    int quietFires = 0;
    auto quiet = kit::Timer::scheduledQuiet(0.1, true, [&](kit::Timer&) { ++quietFires; });
    runFor(0.35);
    EXPECT_EQ(quietFires, 3);
    EXPECT_FALSE(loop.takeLoudWork());
    kit::mainQueue().async([] { });
    runFor(0);
    EXPECT_TRUE(loop.takeLoudWork());
    EXPECT_FALSE(loop.takeLoudWork()) << "taken once";
    auto loud = kit::Timer::scheduled(0.1, false, [](kit::Timer&) { });
    runFor(0.1);
    EXPECT_TRUE(loop.takeLoudWork());
}

// A tick that runs late (the main thread was busy when it fell due) does not
// push the later ticks back; a tick missed altogether is skipped.
TEST_F(RunLoopTest, LateTicksDoNotDelayTheTicksAfterThem)
{
    const double start = clock->monotonicNow();
    std::vector<double> at;
    auto stamp = [&](Timer&) { at.push_back(std::round((clock->monotonicNow() - start) * 10) / 10); };
    {
        // Busy from 0.9 s to 1.2 s: the first tick runs at 1.2, the rest on time.
        auto timer = Timer::scheduled(1.0, true, stamp);
        mainQueue().asyncAfter(0.9, [&] { clock->advance(0.3); });
        runFor(4.0);
        EXPECT_EQ(at, (std::vector<double> { 1.2, 2, 3, 4 }));
    }
    // Busy from 0.5 s to 3 s: the ticks due at 1 and 2 come as one, at 3,
    // then 4 and 5 on time.
    at.clear();
    const double second = clock->monotonicNow() - start;
    auto timer = Timer::scheduled(1.0, true, stamp);
    mainQueue().asyncAfter(0.5, [&] { clock->advance(2.5); });
    runFor(5.0);
    EXPECT_EQ(at, (std::vector<double> { second + 3, second + 4, second + 5 }));
}

TEST_F(RunLoopTest, OneShotTimerFiresOnceAndMayDestroyItself)
{
    int fired = 0;
    std::unique_ptr<Timer> timer;
    timer = Timer::scheduled(2.0, false, [&](Timer&) {
        ++fired;
        timer.reset();
    });
    runFor(1.99);
    EXPECT_EQ(fired, 0);
    runFor(10);
    EXPECT_EQ(fired, 1);
}

TEST_F(RunLoopTest, BlockPostedFromWorkerRunsOnMain)
{
    DispatchQueue worker("worker");
    std::atomic<bool> onMain { false };
    std::atomic<bool> ranOnWorker { false };
    worker.async([&] {
        ranOnWorker = !isMainThread() && worker.isCurrent();
        mainQueue().async([&] { onMain = isMainThread(); });
    });
    EXPECT_TRUE(runUntilDone([&] { return onMain.load(); }));
    EXPECT_TRUE(ranOnWorker);
}

TEST_F(RunLoopTest, WeakBindDropsCallsAfterReceiverIsGone)
{
    struct Screen {
        int calls = 0;
    };
    auto screen = std::make_shared<Screen>();
    auto callback = weakBind(std::weak_ptr<Screen>(screen), [](Screen& s, int n) { s.calls += n; });
    callback(2);
    EXPECT_EQ(screen->calls, 2);
    std::weak_ptr<Screen> weak = screen;
    screen.reset();
    callback(5); // no receiver: nothing happens
    EXPECT_TRUE(weak.expired());
}
