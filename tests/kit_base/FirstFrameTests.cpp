// The gate that holds work back until the app's first frame is drawn: a
// worker waits while a host has announced a frame, goes on when it is drawn,
// never waits without a host, and starts nothing once the program is ending.
#include "kit/base/FirstFrame.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Each case joins its worker: a gate that fails to open holds the test to its
// ten-minute bound, past the test's own time limit.
TEST(FirstFrameTest, AWorkerWaitsForTheAnnouncedFrameAndGoesOnWhenItIsDrawn)
{
    kit::FirstFrameGate gate;
    gate.expect();
    std::atomic<bool> passed { false };
    std::thread worker([&] {
        EXPECT_TRUE(gate.admit(600));
        passed = true;
        gate.done();
    });
    EXPECT_FALSE(passed) << "went on before the frame";
    gate.drawn();
    worker.join();
    EXPECT_TRUE(passed);

    // Once drawn, later work goes straight on.
    std::thread later([&] {
        EXPECT_TRUE(gate.admit(600));
        gate.done();
    });
    later.join();
}

TEST(FirstFrameTest, WithoutAHostNothingWaits)
{
    kit::FirstFrameGate gate;
    std::thread worker([&] {
        EXPECT_TRUE(gate.admit(600));
        gate.done();
    });
    worker.join();
    gate.drawn(); // drawn without being announced changes nothing
    std::thread again([&] {
        EXPECT_TRUE(gate.admit(600));
        gate.done();
    });
    again.join();
}

// A run that exits right after its first frame: the worker held at the gate
// must not start loading while exit tears the process down, and work that
// had started is waited for.
TEST(FirstFrameTest, AProgramThatEndsAdmitsNothingMoreAndWaitsForWhatRuns)
{
    kit::FirstFrameGate gate;
    gate.expect();
    std::atomic<int> answer { -1 };
    std::thread held([&] { answer = gate.admit(600) ? 1 : 0; });
    gate.ending(); // opens the gate with nothing admitted: returns at once
    held.join();
    EXPECT_EQ(answer, 0) << "a worker held at the gate was let in after the program ended";

    kit::FirstFrameGate running;
    ASSERT_TRUE(running.admit(600));
    std::atomic<bool> ended { false };
    std::thread ender([&] {
        running.ending();
        ended = true;
    });
    EXPECT_FALSE(ended) << "ending did not wait for admitted work";
    running.done();
    ender.join();
    EXPECT_TRUE(ended);
}

} // namespace

namespace {

// Main-thread work kept for the first frame: at once without a host, kept
// while a frame is expected (drawn is not yet shown), run in order when it
// is shown, and at once after that.
TEST(FirstFrameTest, WorkAfterTheFrameIsShownRunsThenInOrderOrAtOnce)
{
    std::vector<int> ran;
    kit::FirstFrameGate withoutHost;
    withoutHost.afterShown([&] { ran.push_back(0); });
    EXPECT_EQ(ran, std::vector<int> { 0 });

    kit::FirstFrameGate gate;
    ran.clear();
    gate.expect();
    gate.afterShown([&] { ran.push_back(1); });
    gate.afterShown([&] { ran.push_back(2); });
    gate.drawn();
    EXPECT_TRUE(ran.empty()) << "drawn is not yet shown";
    gate.shown();
    EXPECT_EQ(ran, (std::vector<int> { 1, 2 }));
    gate.shown();
    EXPECT_EQ(ran, (std::vector<int> { 1, 2 })) << "each runs once";
    gate.afterShown([&] { ran.push_back(3); });
    EXPECT_EQ(ran, (std::vector<int> { 1, 2, 3 }));
}

} // namespace
