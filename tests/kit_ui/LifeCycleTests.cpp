/*
 * Checks which appearance callbacks view controllers get, and in what order, as they are shown,
 * pushed, presented, dismissed and switched between tabs. Recorder controllers write their
 * callbacks to one log shared by the file, and the fixture's step clears it, runs an action, lets
 * time pass and returns the entries for comparison with an exact list. Steps within a test build
 * on each other, because each starts from the screen the one before left behind.
 */
#include "kit/testing/ui/UITest.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TabBarController.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace kit;

// One log for all recorders keeps the calls of two controllers interleaved as they came; a log per
// controller would lose that order.
std::vector<std::string> g_log;

// Turns each callback into a line such as "A.didLoad". The animated flag is dropped, so animated
// and immediate steps are compared by order alone.
class Recorder : public ViewController {
public:
    explicit Recorder(std::string name) : m_name(std::move(name)) { }
    void viewDidLoad() override { g_log.push_back(m_name + ".didLoad"); }
    void viewWillAppear(bool) override { g_log.push_back(m_name + ".willAppear"); }
    void viewDidAppear(bool) override { g_log.push_back(m_name + ".didAppear"); }
    void viewWillDisappear(bool) override { g_log.push_back(m_name + ".willDisappear"); }
    void viewDidDisappear(bool) override { g_log.push_back(m_name + ".didDisappear"); }

private:
    std::string m_name;
};

class LifeCycleTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        g_log.clear();
    }
    // Runs a step, lets its transition finish, and returns what it logged.
    std::vector<std::string> step(const std::function<void()>& action)
    {
        g_log.clear();
        action();
        runFor(1);
        // Returned as a copy, because the next step clears the log.
        return g_log;
    }
};

using Log = std::vector<std::string>;

TEST_F(LifeCycleTest, PushPopPresentAndDismissFollowThePlatformOrder)
{
    auto a = std::make_shared<Recorder>("A");
    auto b = std::make_shared<Recorder>("B");
    auto c = std::make_shared<Recorder>("C");
    auto d = std::make_shared<Recorder>("D");
    // Full screen takes the presenter off screen, so A must get disappearance calls; the sheet
    // steps further down show a presenter that gets none.
    c->modalPresentationStyle = ModalPresentationStyle::FullScreen;
    auto nav = NavigationController::withRoot(a);
    bool presented = false, dismissed = false;

    struct Step {
        const char* what;
        std::function<void()> action;
        Log expected;
    };
    // The rows cannot be reordered: the pop puts A back on top before it presents, and b must have
    // been loaded by the first push for "push again" to expect no didLoad. The two completions
    // write to the log as well, which pins them after the last didAppear of their transition.
    const std::vector<Step> steps = {
        { "show", [&] { show(nav); }, { "A.didLoad", "A.willAppear", "A.didAppear" } },
        { "push", [&] { nav->push(b, true); }, { "B.didLoad", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear" } },
        { "pop", [&] { nav->pop(true); }, { "B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear" } },
        { "present full screen", [&] { a->present(c, true, [&] { presented = true; g_log.push_back("presented"); }); },
            { "C.didLoad", "A.willDisappear", "C.willAppear", "A.didDisappear", "C.didAppear", "presented" } },
        { "dismiss", [&] { c->dismiss(false, [&] { dismissed = true; g_log.push_back("dismissed"); }); },
            { "C.willDisappear", "A.willAppear", "C.didDisappear", "A.didAppear", "dismissed" } },
        // A sheet (the default style) leaves the presenter on screen.
        { "present sheet", [&] { a->present(d, false); }, { "D.didLoad", "D.willAppear", "D.didAppear" } },
        { "dismiss sheet", [&] { a->dismiss(true); }, { "D.willDisappear", "D.didDisappear" } },
        // viewDidLoad comes once; pushing again only brings appearance calls.
        { "push again", [&] { nav->push(b, false); }, { "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear" } },
        { "pop to root", [&] { nav->popToRoot(false); }, { "B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear" } },
    };
    for (auto& s : steps)
        EXPECT_EQ(step(s.action), s.expected) << s.what;
    EXPECT_TRUE(presented);
    EXPECT_TRUE(dismissed);
    // popToRoot leaves only A in the stack, and B loses its link to the navigation controller
    // although the test still holds B.
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(b->navigationController(), nullptr);
}

TEST_F(LifeCycleTest, DidCallsWaitForTheAnimatedTransition)
{
    auto a = std::make_shared<Recorder>("A");
    auto b = std::make_shared<Recorder>("B");
    auto nav = NavigationController::withRoot(a);
    show(nav);
    // Drops what showing A logged, so that the counts below concern the push alone.
    g_log.clear();
    nav->push(b, true);
    EXPECT_EQ(g_log, (Log { "B.didLoad", "A.willDisappear", "B.willAppear" }));
    // Stops 0.01 short of the end, where the log still has its three entries; the next 0.02
    // carries the clock 0.01 past it and the did calls arrive.
    runFor(ViewController::transitionDuration - 0.01);
    EXPECT_EQ(g_log.size(), 3u);
    runFor(0.02);
    EXPECT_EQ(g_log.back(), "B.didAppear");
}

TEST_F(LifeCycleTest, ControllersOffScreenGetNoAppearanceCalls)
{
    auto a = std::make_shared<Recorder>("A");
    auto b = std::make_shared<Recorder>("B");
    auto nav = NavigationController::withRoot(a);
    // Nothing is on screen yet, so the push changes the stack without even loading B's view. That
    // is why B.didLoad turns up in the later show step.
    EXPECT_EQ(step([&] { nav->push(b, true); }), Log {});
    EXPECT_EQ(nav->topViewController(), b);
    // Shown later, only the top controller appears.
    EXPECT_EQ(step([&] { show(nav); }), (Log { "B.didLoad", "B.willAppear", "B.didAppear" }));
}

TEST_F(LifeCycleTest, TabSwitchesMoveAppearanceBetweenTabs)
{
    auto a = std::make_shared<Recorder>("A");
    auto b = std::make_shared<Recorder>("B");
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({ a, b });
    EXPECT_EQ(step([&] { show(tabs); }), (Log { "A.didLoad", "A.willAppear", "A.didAppear" }));
    // B's view is loaded when its tab is first selected, not when the tabs are set, and before A
    // is told that it will disappear.
    EXPECT_EQ(step([&] { tabs->setSelectedIndex(1); }),
        (Log { "B.didLoad", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear" }));
}

} // namespace
