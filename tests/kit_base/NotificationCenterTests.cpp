/*
 * Posts to the shared notification center and checks which callbacks ran. An observer lasts as
 * long as the token addObserver returns, so the tests hold tokens in locals and drop one to end
 * its observer.
 */
#include "kit/base/NotificationCenter.h"
#include "kit/testing/TestEnvironment.h"

using namespace kit;

class NotificationCenterTest : public kit::testing::AppTest { };

TEST_F(NotificationCenterTest, DeliversToObserversOfTheNameUntilTokenIsGone)
{
    auto& center = NotificationCenter::defaultCenter();
    std::vector<std::string> got;
    auto token = std::make_unique<ObserverToken>(center.addObserver("updateNotiKey", [&](const Notification& n) {
        got.push_back(n.userInfo.value("id", ""));
    }));
    auto other = center.addObserver("updateHisNoti", [&](const Notification&) { got.push_back("other"); });

    center.post("updateNotiKey", nullptr, { { "id", "a" } });
    token.reset();
    center.post("updateNotiKey", nullptr, { { "id", "b" } });
    center.post("updateHisNoti");
    EXPECT_EQ(got, (std::vector<std::string> { "a", "other" }));
    EXPECT_EQ(center.observerCount("updateNotiKey"), 0u);
}

TEST_F(NotificationCenterTest, ObserverRemovedDuringDeliveryIsNotCalled)
{
    auto& center = NotificationCenter::defaultCenter();
    ObserverToken second;
    int firstCalls = 0, secondCalls = 0;
    auto first = center.addObserver("n", [&](const Notification&) {
        ++firstCalls;
        // The token is declared empty ahead of both observers so that this callback can drop it in
        // mid-post; the second observer must then be skipped although it was registered when the
        // post began.
        second.reset();
    });
    second = center.addObserver("n", [&](const Notification&) { ++secondCalls; });
    center.post("n");
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0);
}

TEST_F(NotificationCenterTest, SenderFilter)
{
    auto& center = NotificationCenter::defaultCenter();
    int a = 0, b = 0;
    int senderA = 0, senderB = 0;
    auto ta = center.addObserver("n", [&](const Notification&) { ++a; }, &senderA);
    auto tb = center.addObserver("n", [&](const Notification&) { ++b; });
    // This post reaches only the observer without a sender, the next one reaches both, which gives
    // a = 1 and b = 2.
    center.post("n", nullptr, nullptr, &senderB);
    center.post("n", nullptr, nullptr, &senderA);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
}
