// The app delegate, the objects that do its work and the video player it
// places are main-thread types:
// a call from another thread is a failed check that stops the call before
// it touches a screen, a default or the window.
#include "App/AppDelegate.h"

#include "kit/base/Checks.h"
#include "kit/testing/CheckFailures.h"
#include "kit/testing/ui/UITest.h"
#include "Video/VideoPlayer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// One row of the table: a name for the trace and the call to try. The video player rows ignore the
// delegate they are given and go through the shared player.
struct AppThreadCheckCase {
    const char* name;
    std::function<void(AppDelegate&)> call;
};

class AppThreadCheckTest : public kit::testing::UITest { };

TEST_F(AppThreadCheckTest, EntryPointsCalledFromAnotherThreadFailTheirCheckAndDoNothing)
{
    // With the checks compiled out, the calls would run for real and no failure would be recorded,
    // so the test stops here.
    ASSERT_TRUE(KIT_CHECKS) << "tests build with the checks on";
    // The delegate is fetched on the test's own thread first, so that getting hold of it is not
    // part of what the rows try.
    auto& app = appDelegate();
    const AppThreadCheckCase cases[] = {
        { "video player screen", [](AppDelegate&) { VideoPlayer::shared()->screen(); } },
        { "tab bar", [](AppDelegate& a) { a.tabbarVC(); } },
        { "mini player", [](AppDelegate& a) { a.audioHandOver().miniPlayerView(); } },
        { "root set-up", [](AppDelegate& a) { a.startup().setupRootViewController(AppDelegate::initKeyValue); } },
        { "ads start", [](AppDelegate& a) { a.startup().startAds(); } },
        { "offline start", [](AppDelegate& a) { a.launch().startOfflineMode(); } },
        { "notification switch", [](AppDelegate& a) { a.notifications().registerForPush(); } },
        { "reminder permission", [](AppDelegate& a) { a.notifications().requestPermission([](bool) { }); } },
        { "opened file", [](AppDelegate& a) { a.openURL("/nowhere.mp3", kit::Json::object()); } },
        { "background", [](AppDelegate& a) { a.didEnterBackground(); } },
        { "banner", [](AppDelegate& a) { a.overlays().setBannerHidden(true); } },
        { "overlay order", [](AppDelegate& a) { a.overlays().bringToFront(); } },
        { "mini player shown", [](AppDelegate& a) { a.audioHandOver().showMiniPlayer(); } },
        { "shuffled videos", [](AppDelegate&) { VideoPlayer::shared()->playShuffled({}); } },
        { "interstitial gate", [](AppDelegate& a) { a.interstitials().showIfNeeded(); } },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const auto failures = kit::testing::failedChecks([&] { row.call(app); }, true);
        // Exactly one failure shows that the first check ended the call; a call that went on could
        // fail further checks inside it.
        ASSERT_EQ(failures.size(), 1u);
        // The message has to name the main queue, so a check that fails for some other reason does
        // not pass for the thread check.
        EXPECT_NE(failures.front().find("main queue"), std::string::npos) << failures.front();
    }
    // These getters report what exists without making it; asking for the screen itself here would
    // create the very thing that must be missing.
    EXPECT_FALSE(VideoPlayer::shared()->screenIfMade()) << "no screen was made off the main thread";
    EXPECT_FALSE(app.audioHandOver().miniPlayerViewIfMade());
    EXPECT_FALSE(app.bgTimer());
}

} // namespace
