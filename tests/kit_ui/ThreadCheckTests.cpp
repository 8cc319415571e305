// UI work, user-default writes and notification posts belong to the main
// queue; doing them on a worker fails the thread check.
#include "kit/base/Checks.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/UserDefaults.h"
#include "kit/testing/TestEnvironment.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// The tests here report failed checks as strings: a handler collects each message, and a test
// compares what was collected on its own thread with what a worker produced.
class ThreadCheckTest : public kit::testing::AppTest {
protected:
    // The checks `work` fails when run on a worker thread.
    std::vector<std::string> failuresOffMain(const std::function<void()>& work)
    {
        // Messages left by earlier work are dropped, so the returned list belongs to this call
        // alone.
        failures.clear();
        std::thread worker(work);
        // The worker appends to `failures` without a lock; joining first means its writes are
        // finished before the list is copied.
        worker.join();
        return failures;
    }

    std::vector<std::string> failures;
    // Declared after `failures`, so it is destroyed first and the handler can't write to a vector
    // that has gone.
    kit::ScopedCheckFailureHandler capture { [this](const std::string& message) { failures.push_back(message); } };
};

} // namespace

TEST_F(ThreadCheckTest, ChangingAViewOrAControllerOffTheMainThreadFailsTheCheck)
{
    auto view = std::make_shared<kit::View>(kit::Rect { 0, 0, 100, 100 });
    auto child = std::make_shared<kit::View>();
    auto controller = std::make_shared<kit::ViewController>();
    view->setFrame({ 0, 0, 50, 50 });
    view->addSubview(child);
    controller->setView(view);
    // The same kinds of call on the test's own thread must pass, or a later failure would not show
    // that the thread was the cause.
    ASSERT_TRUE(failures.empty()) << failures.front();

    struct Case {
        const char* name;
        std::function<void()> work;
    } cases[] = {
        { "frame", [&] { view->setFrame({ 10, 10, 20, 20 }); } },
        { "alpha", [&] { view->setAlpha(0.5); } },
        { "colour", [&] { view->setBackgroundColor(kit::Color::white()); } },
        { "remove", [&] { child->removeFromSuperview(); } },
        { "add", [&] { view->addSubview(child); } },
        { "layout", [&] { view->layoutIfNeeded(); } },
        { "controller", [&] { controller->beginAppearanceTransition(true, false); } },
        { "defaults", [&] { kit::UserDefaults::standard().setBool("offMain", true); } },
        { "post", [&] { kit::NotificationCenter::defaultCenter().post("offMain"); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto failed = failuresOffMain(c.work);
        // Stops the test when nothing was reported, because `front()` on an empty vector is
        // undefined.
        ASSERT_FALSE(failed.empty());
        EXPECT_NE(failed.front().find("must run on the main queue"), std::string::npos) << failed.front();
    }
}
