#include "kit/host/WindowInput.h"

#include "kit/base/Queue.h"
#include "kit/base/WeakBind.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace kit::WindowInput {

namespace {

// Whether the scroll view has room to move along the turn's main axis.
bool movesAlong(const ScrollView& scroll, double dx, double dy)
{
    const Point low = scroll.minimumContentOffset();
    const Point high = scroll.maximumContentOffset();
    if (std::abs(dy) >= std::abs(dx))
        return high.y > low.y + 0.5;
    return high.x > low.x + 0.5;
}

// A run of wheel turns is one drag of the content: the scroll view's
// delegate hears it begin with the first turn and end, without
// deceleration, once the wheel has rested, as a lifted finger ends a drag.
constexpr double wheelRestSeconds = 0.2;

struct WheelRun {
    std::weak_ptr<ScrollView> scroll;
    int generation = 0;
};

std::map<const ScrollView*, WheelRun>& wheelRuns()
{
    static std::map<const ScrollView*, WheelRun> runs;
    return runs;
}

void continueWheelRun(ScrollView& scroll)
{
    auto& runs = wheelRuns();
    std::erase_if(runs, [](const auto& entry) { return entry.second.scroll.expired(); });
    auto shared = std::static_pointer_cast<ScrollView>(scroll.sharedView());
    if (!shared)
        return;
    auto found = runs.find(&scroll);
    if (found == runs.end()) {
        found = runs.emplace(&scroll, WheelRun { shared, 0 }).first;
        if (auto delegate = scroll.delegate())
            delegate->scrollViewWillBeginDragging(scroll);
    }
    const int generation = ++found->second.generation;
    mainQueue().asyncAfter(wheelRestSeconds, weakBind(std::weak_ptr<ScrollView>(shared), [generation](ScrollView& resting) {
        auto& all = wheelRuns();
        auto run = all.find(&resting);
        if (run == all.end() || run->second.generation != generation)
            return;
        all.erase(run);
        // Pulled past an edge, the content springs back as it does after a finger.
        const Point offset = resting.contentOffset();
        const Point low = resting.minimumContentOffset();
        const Point high = resting.maximumContentOffset();
        const Point inside { std::clamp(offset.x, low.x, std::max(low.x, high.x)), std::clamp(offset.y, low.y, std::max(low.y, high.y)) };
        auto delegate = resting.delegate();
        const bool springs = inside != offset;
        if (delegate)
            delegate->scrollViewDidEndDragging(resting, springs);
        if (!springs)
            return;
        resting.setContentOffset(inside);
        if (auto after = resting.delegate())
            after->scrollViewDidEndDecelerating(resting);
    }));
}

// Past an edge the content follows the wheel only this far, as a finger
// pulls a bouncing list, and springs back when the wheel rests.
constexpr double wheelOverscroll = 60;

void scrollBy(ScrollView& scroll, double dx, double dy)
{
    const Point offset = scroll.contentOffset();
    const Point low = scroll.minimumContentOffset();
    const Point high = scroll.maximumContentOffset();
    const double slackX = scroll.bounces && high.x > low.x + 0.5 ? wheelOverscroll : 0;
    const double slackY = scroll.bounces && high.y > low.y + 0.5 ? wheelOverscroll : 0;
    scroll.setContentOffset({ std::clamp(offset.x + dx, low.x - slackX, std::max(low.x, high.x) + slackX),
        std::clamp(offset.y + dy, low.y - slackY, std::max(low.y, high.y) + slackY) });
}

} // namespace

bool wheel(Window& window, Point point, double dx, double dy)
{
    auto hit = window.hitTest(point);
    for (auto view = hit; view; view = view->superview())
        if (view->scrollWheel(view->convertFrom(point, nullptr), dx, dy))
            return true;
    for (auto view = hit; view; view = view->superview())
        if (auto scroll = std::dynamic_pointer_cast<ScrollView>(view);
            scroll && scroll->isScrollEnabled() && movesAlong(*scroll, dx, dy)) {
            scrollBy(*scroll, dx, dy);
            continueWheelRun(*scroll);
            return true;
        }
    return false;
}

bool escape(Window& window)
{
    auto top = window.rootViewController();
    while (top && top->presentedViewController())
        top = top->presentedViewController();
    if (!top)
        return false;
    if (top->pressKey({ KeyPress::Key::Escape, {} }))
        return true;
    if (!top->presentingViewController() || top->isBeingDismissed())
        return false;
    top->dismiss(true);
    return true;
}

} // namespace kit::WindowInput
