// Presentations, animations, batch updates and URL opening call their
// completion exactly once on every path, and never trip the once-callback
// checks; the ones that never run (a refused presentation, an animation
// that repeats with nothing to move) go without a failed check.
#include "kit/base/Checks.h"
#include "kit/base/RunLoop.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/Application.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace kit;

namespace {

// Shows a plain root controller for each test and records failed checks instead of letting them
// pass unseen, so a test can assert that there were none.
class UICompletionRules : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        root = std::make_shared<ViewController>();
        show(root);
    }
    // Runs the run loop well past any transition or animation.
    void settle()
    {
        // Time runs first, then the drain handles what is still queued at the end of it, so
        // completions posted late are counted too.
        runFor(2);
        mainRunLoop().drain();
    }

    std::shared_ptr<ViewController> root;
    std::vector<std::string> failedChecks;
    // Must stay below `failedChecks`: members are destroyed in reverse order, so the handler goes
    // before the vector it writes to.
    ScopedCheckFailureHandler capture { [this](const std::string& message) { failedChecks.push_back(message); } };
};

TEST_F(UICompletionRules, EveryPathCompletesOnce)
{
    auto view = std::make_shared<View>(Rect { 0, 0, 100, 100 });
    root->view()->addSubview(view);
    auto table = std::make_shared<TableView>();
    auto collection = std::make_shared<CollectionView>();
    // Shared by the present and dismiss cases, which therefore depend on their order. After
    // "dismiss at once" nothing is presented, as the next case needs.
    auto presented = std::make_shared<ViewController>();
    // Each case starts work and hands it a completion that counts its calls;
    // `finished` is what an animation's completion must be told.
    struct Case {
        const char* name;
        // Completions that take no argument are wrapped to report true, and the URL case ignores
        // its own result, so for those only the number of calls is tested.
        std::function<void(std::function<void(bool)> done)> start;
        bool finished = true;
    } cases[] = {
        { "present animated", [&](auto done) { root->present(presented, true, [done] { done(true); }); } },
        { "dismiss animated", [&](auto done) { root->dismiss(true, [done] { done(true); }); } },
        { "present at once", [&](auto done) { root->present(presented, false, [done] { done(true); }); } },
        { "dismiss at once", [&](auto done) { presented->dismiss(false, [done] { done(true); }); } },
        { "dismiss with nothing presented", [&](auto done) { root->dismiss(true, [done] { done(true); }); } },
        { "open a URL without an opener", [&](auto done) { Application::shared().openURL("https://example.org", [done](bool) { done(true); }); } },
        { "table batch updates", [&](auto done) { table->performBatchUpdates([] { }, done); } },
        { "collection batch updates", [&](auto done) { collection->performBatchUpdates([] { }, done); } },
        { "cross-fade", [&](auto done) { View::transition(*view, 0.3, 0, [&] { view->setAlpha(0.5); }, done); } },
        { "animation", [&](auto done) { View::animate(0.3, [&] { view->setAlpha(1); }, done); } },
        { "animation with nothing to move", [&](auto done) { View::animate(0.3, [] { }, done); } },
        { "animation stopped",
            [&](auto done) {
                // The "animation" case left alpha at 1, so going to 0.2 is a real change that can
                // be interrupted.
                View::animate(0.3, [&] { view->setAlpha(0.2); }, done);
                view->removeAllAnimations();
            },
            false },
        { "repeating animation of a view that goes",
            [&](auto done) {
                // This local is the case's only pointer to the view, which was never added to a
                // superview, so it is released when the case returns.
                auto spinning = std::make_shared<View>(Rect { 0, 0, 10, 10 });
                View::animate(0.3, 0, AnimationOptions::Repeat, [&] { spinning->setAlpha(0); }, done);
            },
            false },
        { "animation of a view that goes",
            [&](auto done) {
                // Without Repeat the animation would end by itself after 0.3 seconds; being told
                // false shows that the view's going cut it short.
                auto leaving = std::make_shared<View>(Rect { 0, 0, 10, 10 });
                View::animate(0.3, [&] { leaving->setAlpha(0); }, done);
            },
            false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<bool> calls;
        // The completion writes to a vector local to this pass of the loop, so the work has to be
        // settled before the pass ends.
        c.start([&calls](bool finished) { calls.push_back(finished); });
        settle();
        // Comparing with a one-element list catches a missing call, a second call and a wrong flag
        // in one check.
        EXPECT_EQ(calls, std::vector<bool> { c.finished });
    }
    EXPECT_TRUE(failedChecks.empty()) << failedChecks.front();
}

TEST_F(UICompletionRules, ARefusedPresentationAndAnEndlessAnimationDropTheirsWithoutAFailedCheck)
{
    // Takes up the root's one presentation, so that the next request is refused.
    root->present(std::make_shared<ViewController>(), false);
    settle();
    int calls = 0;
    root->present(std::make_shared<ViewController>(), false, [&] { ++calls; });
    // The table's empty animation without Repeat does complete; with Repeat there is neither a
    // view to follow nor an end to reach.
    View::animate(0.3, 0, AnimationOptions::Repeat, [] { }, [&](bool) { ++calls; });
    settle();
    // Both completions raise the same counter, so zero clears them both.
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(failedChecks.empty()) << failedChecks.front();
}

} // namespace
