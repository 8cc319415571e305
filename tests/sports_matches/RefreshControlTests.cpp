// The pull-to-refresh control on a plain scroll view: the states it
// reports, the open inset while loading, and a completion called twice.
#include "kit/testing/ui/ScreenDriver.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/RefreshControl.h"

namespace {

// Keeps the callbacks as words in the order they arrive. The completion is stored instead of run,
// so loading lasts until the test calls it.
struct Listener : kit::RefreshControlDelegate {
    std::vector<std::string> events;
    kit::OnceCallback<void()> completion;
    void refreshControlDidPull(kit::RefreshControl&, kit::Point offset, double threshold) override
    {
        // Dragging down makes offset.y negative and the threshold is negative too, so the greater
        // value is the shorter pull. An offset exactly on the threshold is recorded as "past".
        events.push_back(offset.y > threshold ? "pull" : "past");
    }
    void refreshControlDidStartLoading(kit::RefreshControl&, kit::OnceCallback<void()> done) override
    {
        events.push_back("loading");
        completion = std::move(done);
    }
    void refreshControlDidReset(kit::RefreshControl&) override { events.push_back("none"); }
};

} // namespace

class RefreshControlTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        auto holder = std::make_shared<kit::ViewController>();
        show(holder);
        scroll = std::make_shared<kit::ScrollView>(kit::Rect { 0, 100, 375, 400 });
        // 300 of content in a frame 400 high leaves nothing to scroll, so the offset moves only by
        // pulling beyond the edge.
        scroll->setContentSize({ 375, 300 });
        holder->view()->addSubview(scroll);
        control->delegate = listener;
        control->attach(scroll);
        window->layoutIfNeeded();
    }
    // Starts at y 150 and moves straight down, so a distance of 150 ends at y 300.
    void pull(double distance) { kit::testing::drag(*scroll, { 180, 150 }, { 180, 150 + distance }, 8); }

    std::shared_ptr<kit::ScrollView> scroll;
    std::shared_ptr<kit::RefreshControl> control = std::make_shared<kit::RefreshControl>();
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

TEST_F(RefreshControlTest, ShortPullClosesAtOnceLongPullLoadsUntilTheCompletion)
{
    EXPECT_DOUBLE_EQ(control->threshold(), -kit::RefreshControl::defaultHeight);
    EXPECT_EQ(control->superview().get(), scroll.get());
    // The bottom edge at 0 puts the control just above the content, out of sight until a pull or
    // an inset uncovers it.
    EXPECT_DOUBLE_EQ(control->frame().maxY(), 0);

    pull(30);
    EXPECT_EQ(listener->events.front(), "pull");
    EXPECT_EQ(listener->events.back(), "none");
    EXPECT_EQ(std::count(listener->events.begin(), listener->events.end(), "past"), 0);
    EXPECT_EQ(control->state(), kit::RefreshControl::State::None);

    // Cleared so that the counts and the last event below belong to the long pull alone.
    listener->events.clear();
    pull(150);
    EXPECT_EQ(listener->events.back(), "loading");
    EXPECT_NE(std::count(listener->events.begin(), listener->events.end(), "past"), 0);
    EXPECT_EQ(control->state(), kit::RefreshControl::State::Loading);
    EXPECT_DOUBLE_EQ(scroll->contentInset().top, kit::RefreshControl::defaultHeight);

    // A pull while loading is not reported.
    size_t before = listener->events.size();
    pull(150);
    EXPECT_EQ(listener->events.size(), before);

    // Taken out of the listener so that the same callback object can be called twice.
    auto done = std::move(listener->completion);
    done();
    int failedChecks = 0;
    {
        // Counts failed checks while it is in scope, which covers only the deliberate second call.
        kit::ScopedCheckFailureHandler countFailures([&](const std::string&) { ++failedChecks; });
        done();
    }
    // KIT_CHECKS doubles as the expected count: at 1 the second call must fail one check, at 0
    // none.
    EXPECT_EQ(failedChecks, KIT_CHECKS) << "a second call is a failed check and closes nothing more";
    EXPECT_EQ(control->state(), kit::RefreshControl::State::None);
    EXPECT_DOUBLE_EQ(scroll->contentInset().top, 0);
    EXPECT_EQ(listener->events.back(), "none");
}
