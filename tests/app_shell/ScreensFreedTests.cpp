// Every screen the app can make is let go once it has gone: pushed and
// popped, or presented and dismissed. A screen kept alive by its own views,
// timers or requests shows up here by name.
#include "ShellTestSupport.h"

#include "kit/ui/NavigationController.h"
#include "kit/ui/Nib.h"
#include "kit/ui/ScreenRegistry.h"
#include "kit/ui/Storyboard.h"

#include <gtest/gtest.h>

namespace {

struct Maker {
    std::string name;
    std::function<std::shared_ptr<kit::ViewController>()> make;
};

std::vector<Maker> everyScreen()
{
    std::vector<Maker> makers;
    for (const auto& [storyboard, identifier] : kit::registeredScenes())
        makers.push_back({ storyboard + "/" + identifier,
            [storyboard, identifier] { return kit::Storyboard(storyboard).instantiate(identifier); } });
    for (const auto& nib : kit::registeredControllerNibs())
        makers.push_back({ "nib " + nib, [nib] { return kit::Nib::instantiateController(nib); } });
    return makers;
}

} // namespace

TEST_F(ShellTest, EveryScreenIsFreedAfterItIsPoppedOrDismissed)
{
    launch();
    auto navigation = std::dynamic_pointer_cast<kit::NavigationController>(tabs()->selectedViewController());
    ASSERT_TRUE(navigation);
    const auto makers = everyScreen();
    ASSERT_GT(makers.size(), 20u);
    // Whatever a screen presented on its way (an ad, an alert) goes too.
    auto dismissAll = [&] {
        for (auto holder : { std::static_pointer_cast<kit::ViewController>(navigation),
                 std::static_pointer_cast<kit::ViewController>(tabs()), root() })
            while (holder && holder->presentedViewController()) {
                holder->dismiss(false);
                runFor(1);
            }
    };
    for (const auto& maker : makers) {
        SCOPED_TRACE(maker.name);
        std::weak_ptr<kit::ViewController> pushed, presented;
        {
            auto screen = maker.make();
            ASSERT_TRUE(screen);
            pushed = screen;
            navigation->push(screen, false);
            runFor(1);
            navigation->popToRoot(false);
            dismissAll();
        }
        runFor(1);
        EXPECT_TRUE(pushed.expired()) << maker.name << " outlives its pop";
        dismissAll(); // an ad may come up a moment after a screen shows
        {
            auto screen = maker.make();
            presented = screen;
            navigation->present(screen, false);
            runFor(1);
            EXPECT_EQ(navigation->presentedViewController(), screen);
            dismissAll();
        }
        runFor(1);
        EXPECT_TRUE(presented.expired()) << maker.name << " outlives its dismissal";
    }
}
