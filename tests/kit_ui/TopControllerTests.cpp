/*
 * Shows small controller trees in a test window and checks which controller counts as the top one
 * and which object receives remote control events. The lookup test drives one tree through a table
 * of steps, and each step starts from the state the previous one left. The event test sends the
 * same kind of event before and after a presented controller becomes first responder, then
 * compares the two receivers' records. After each change of screen the run loop gets time to
 * settle before anything is read.
 */
#include "kit/testing/ui/UITest.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TabBarController.h"

namespace {

using namespace kit;

class TopControllerTest : public kit::testing::UITest { };

TEST_F(TopControllerTest, FollowsTabsNavigationStacksAndPresentations)
{
    auto home = std::make_shared<ViewController>();
    auto detail = std::make_shared<ViewController>();
    auto videos = std::make_shared<ViewController>();
    auto homeNav = NavigationController::withRoot(home);
    auto videosNav = NavigationController::withRoot(videos);
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({ homeNav, videosNav });
    show(tabs);

    auto sheetRoot = std::make_shared<ViewController>();
    auto sheet = NavigationController::withRoot(sheetRoot);
    auto alert = AlertController::make("Title", "Message");

    // The actions add up: an alert can only be dismissed because an earlier step presented it, so
    // rows can't be reordered or removed on their own.
    struct Step {
        const char* what;
        std::function<void()> action;
        std::shared_ptr<ViewController> expected;
    };
    // `detail` stays on the first tab's stack while the second tab is selected, which is why the
    // last step expects `detail` and not `home`.
    const std::vector<Step> steps = {
        { "selected tab's navigation root", [] {}, home },
        { "pushed controller", [&] { homeNav->push(detail, false); }, detail },
        { "other tab", [&] { tabs->setSelectedIndex(1); }, videos },
        { "presented navigation controller's top", [&] { videos->present(sheet, false); }, sheetRoot },
        { "alert presented on the presented controller", [&] { sheetRoot->present(alert, false); }, alert },
        { "alert dismissed", [&] { alert->dismiss(false); }, sheetRoot },
        { "everything dismissed from the tab controller", [&] { tabs->dismiss(false); }, videos },
        { "back to the first tab", [&] { tabs->setSelectedIndex(0); }, detail },
    };
    for (auto& s : steps) {
        s.action();
        runFor(1);
        // Two separate lookups, the application's and the test kit's, have to agree with the table
        // after each step.
        EXPECT_EQ(topViewController(), s.expected) << s.what;
        EXPECT_EQ(kit::testing::visibleController(), s.expected) << s.what;
    }
    // The lookup can also start from any controller.
    EXPECT_EQ(topViewController(videosNav), videos);
    // The stack still holds `home` and `detail`, as no step pops it.
    EXPECT_EQ(homeNav->visibleViewController(), detail);
}

TEST_F(TopControllerTest, RemoteControlEventsReachTheFirstResponderChain)
{
    class Player : public ViewController {
    public:
        std::vector<int> received;
        // The test relies on this answer when it asserts that `becomeFirstResponder()` succeeds.
        bool canBecomeFirstResponder() const override { return true; }
        void remoteControlReceived(const RemoteControlEvent& e) override { received.push_back(e.subtype); }
    };
    class Delegate : public ApplicationDelegate {
    public:
        int received = 0;
        void remoteControlReceived(const RemoteControlEvent&) override { ++received; }
    };
    auto player = std::make_shared<Player>();
    auto delegate = std::make_shared<Delegate>();
    Application::shared().setDelegate(delegate);
    show(std::make_shared<ViewController>());
    // Without a first responder the events climb from the top controller to the application.
    Application::shared().sendRemoteControlEvent({ RemoteControlEvent::RemoteControl, RemoteControlEvent::Play });
    EXPECT_EQ(delegate->received, 1);
    window->rootViewController()->present(player, false);
    runFor(1);
    ASSERT_TRUE(player->becomeFirstResponder());
    for (auto subtype : { RemoteControlEvent::Play, RemoteControlEvent::Pause, RemoteControlEvent::NextTrack, RemoteControlEvent::PreviousTrack })
        Application::shared().sendRemoteControlEvent({ RemoteControlEvent::RemoteControl, subtype });
    // The list pins both the order of arrival and the numeric values: Play 100, Pause 101,
    // NextTrack 104, PreviousTrack 105.
    EXPECT_EQ(player->received, (std::vector<int> { 100, 101, 104, 105 }));
    // Still 1 from the first event: the four that the player handled did not go on to the
    // delegate.
    EXPECT_EQ(delegate->received, 1);
}

} // namespace
