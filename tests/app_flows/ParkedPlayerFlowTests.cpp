// The video player waits in the window from the first frame on, parked off
// screen so its first open is cheap. Parked, it costs the screens nothing:
// a turn of the host on idle Home draws no pixel, and each frame is the
// window as a whole drawing shows it.
#include "AppWorldTest.h"

#include "App/AppDelegate.h"
#include "App/CustomNavigationViewController.h"
#include "kit/base/Queue.h"
#include "kit/draw/DrawnRecord.h"
#include "kit/host/FrameLoop.h"
#include "kit/image/Image.h"

#include <algorithm>
#include <cstring>

namespace {

using ParkedPlayerFlowTest = AppWorldTest;

TEST_P(ParkedPlayerFlowTest, IdleHomeDrawsNothingWhileThePlayerIsParked)
{
    launch();
    auto parked = appDelegate().navigationVC()->playerView();
    ASSERT_TRUE(parked) << "the player is parked";
    ASSERT_EQ(parked->superview(), window) << "in the window";
    settle(2);

    kit::FrameLoop loop;
    ASSERT_TRUE(loop.runTurn()) << "the first frame is due";
    loop.drawFrame(2);
    auto before = kit::DrawnRecord::of(*window);
    // Home's own pictures may still arrive (fetched and decoded on workers):
    // a turn where a view of Home changed is drawn where it changed and is
    // not judged here. On the others only the parked player's views differ.
    int judged = 0;
    for (int step = 0; step < 200 && judged < 5; ++step) {
        // Work that changes nothing that shows, as a finished transfer's
        // completion or a timer does on idle Home.
        kit::mainQueue().async([] { });
        clock->advance(0.05);
        if (!loop.runTurn())
            continue;
        kit::Rect changed;
        auto picture = loop.drawFrame(2, &changed);
        auto now = kit::DrawnRecord::of(*window);
        std::vector<const kit::View*> tops;
        auto changes = before.changesTo(now, &tops);
        before = std::move(now);
        kit::FrameLoop fresh;
        auto whole = fresh.drawFrame(2);
        EXPECT_EQ(std::memcmp(picture->data(), whole->data(), size_t(whole->stride()) * whole->pixelHeight()), 0)
            << "turn " << step << " is not the whole drawing";
        if (!changes || std::any_of(tops.begin(), tops.end(), [&](const kit::View* top) { return top != parked.get(); }))
            continue;
        ++judged;
        EXPECT_TRUE(changed.isEmpty()) << "turn " << step << " drew " << changed.x() << "," << changed.y() << " "
                                       << changed.width() << "x" << changed.height();
    }
    EXPECT_GE(judged, 1) << "turns where only the parked player's views changed";
}

INSTANTIATE_TEST_SUITE_P(Scenes, ParkedPlayerFlowTest, ::testing::ValuesIn(appScenes(PlayerOverlay::None)), appSceneName);

} // namespace
