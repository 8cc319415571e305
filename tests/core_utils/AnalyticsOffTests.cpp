/*
 * Checks that the tracking setting decides whether an action is recorded at all, while the call
 * still returns the action's name. The fixture attaches an in-memory sink, and the test reads it
 * first with tracking off and then with it on.
 */
#include "Core/AnaEvent.h"
#include "Core/AnalyticsActions.h"
#include "Core/CMSConfig.h"
#include "kit/base/AppPaths.h"
#include "kit/cloud/Analytics.h"
#include "kit/cloud/MemoryAnalyticsSink.h"
#include "kit/testing/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

class AnalyticsOffTest : public kit::testing::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        kit::Analytics::addSink(sink);
    }
    void TearDown() override
    {
        // Sinks are registered globally, so they are removed before the next test adds its own.
        kit::Analytics::removeAllSinks();
        AppTest::TearDown();
    }

    std::shared_ptr<kit::MemoryAnalyticsSink> sink = std::make_shared<kit::MemoryAnalyticsSink>();
};

TEST_F(AnalyticsOffTest, TrackingOffLogsNothingAnywhere)
{
    CMSConfig::settings().isEnableTrackingUser = false;
    EXPECT_EQ(AnaEvent::logEvent(AnalyticsActions::interstitalShowTopVC), "Interstitalshowtopvc");
    std::string tabAction = AnalyticsActions::tabbarSelectedPrefix;
    tabAction.append("Home");
    EXPECT_EQ(AnaEvent::logEvent(tabAction), "tabbar-selected-Home");
    EXPECT_TRUE(sink->events().empty());
    EXPECT_FALSE(std::filesystem::exists(kit::Analytics::logFile())) << "nothing written on disk either";

    // The same sink now receives an event, which shows it was attached all along. A count of
    // exactly 1 also shows that the two earlier actions were not held back and sent later.
    CMSConfig::settings().isEnableTrackingUser = true;
    AnaEvent::logEvent(AnalyticsActions::authozined);
    ASSERT_EQ(sink->events().size(), 1u);
    EXPECT_EQ(sink->events()[0].parameters, (kit::Json { { "content_type", "authozined" } }));
}

} // namespace
