// The gate that holds work back until the app's first frame is drawn: a
// worker waits while a host has announced a frame, goes on when it is drawn,
// and never waits without a host.
#include "kit/base/FirstFrame.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Each case joins its worker: a gate that fails to open holds the test to its
// ten-minute bound, past the test's own time limit.
TEST(FirstFrameTest, AWorkerWaitsForTheAnnouncedFrameAndGoesOnWhenItIsDrawn)
{
    kit::first_frame::expect();
    std::atomic<bool> passed { false };
    std::thread worker([&] {
        kit::first_frame::wait(600);
        passed = true;
    });
    EXPECT_FALSE(passed) << "went on before the frame";
    kit::first_frame::drawn();
    worker.join();
    EXPECT_TRUE(passed);

    // Once drawn, later waits go straight on.
    std::thread later([] { kit::first_frame::wait(600); });
    later.join();
}

TEST(FirstFrameTest, WithoutAHostNothingWaits)
{
    std::thread worker([] { kit::first_frame::wait(600); });
    worker.join();
    kit::first_frame::drawn(); // drawn without being announced changes nothing
    std::thread again([] { kit::first_frame::wait(600); });
    again.join();
}

} // namespace
