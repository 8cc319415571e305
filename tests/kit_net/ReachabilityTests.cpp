/*
 * Checks that an override set to the opposite of the route check's result decides reachability
 * until it is cleared with nullopt.
 */
#include "kit/net/Reachability.h"
#include "kit/testing/TestEnvironment.h"

using namespace kit;

class ReachabilityTest : public kit::testing::AppTest { };

TEST_F(ReachabilityTest, OverrideWinsOverTheRouteCheck)
{
    bool real = Reachability::hasRoute();
    EXPECT_EQ(Reachability::isReachable(), real);
    Reachability::setOverride(!real);
    EXPECT_EQ(Reachability::isReachable(), !real);
    Reachability::setOverride(std::nullopt);
    EXPECT_EQ(Reachability::isReachable(), real);
}
