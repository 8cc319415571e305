/*
 * Checks that logEvent hands back the action name it was given and, while tracking is on, sends a
 * select_content event carrying that name. The fixture registers an in-memory sink before each
 * test, and the tests read the captured events back from it. The switch lives in the shared
 * CMSConfig settings, so changing it there affects the next call.
 */
#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "kit/cloud/Analytics.h"
#include "kit/cloud/MemoryAnalyticsSink.h"
#include "kit/testing/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

class AnaEventTest : public kit::testing::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        kit::Analytics::addSink(sink);
    }
    void TearDown() override
    {
        AppTest::TearDown();
    }

    std::shared_ptr<kit::MemoryAnalyticsSink> sink = std::make_shared<kit::MemoryAnalyticsSink>();
};

TEST_F(AnaEventTest, LogsTheActionAsSelectContentWhileTrackingIsOn)
{
    EXPECT_EQ(AnaEvent::logEvent("app-use-online"), "app-use-online");
    EXPECT_EQ(AnaEvent::logEvent(""), "");

    const auto events = sink->events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "select_content");
    EXPECT_EQ(events[0].parameters, (kit::Json { { "content_type", "app-use-online" } }));
    EXPECT_EQ(events[1].parameters, (kit::Json { { "content_type", "" } })) << "an empty name is still sent";
}

TEST_F(AnaEventTest, ReadsTheTrackingFlagAtEachCall)
{
    CMSConfig::settings().isEnableTrackingUser = false;
    EXPECT_EQ(AnaEvent::logEvent("coredata-add-error"), "coredata-add-error");
    EXPECT_TRUE(sink->events().empty());

    CMSConfig::settings().isEnableTrackingUser = true;
    AnaEvent::logEvent("coredata-add-error");
    // One event, not two: the call made while the flag was off was dropped, not queued.
    EXPECT_EQ(sink->events().size(), 1u);
}

} // namespace
