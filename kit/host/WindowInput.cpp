#include "kit/host/WindowInput.h"

#include "kit/ui/ScrollView.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <cmath>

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

void scrollBy(ScrollView& scroll, double dx, double dy)
{
    const Point offset = scroll.contentOffset();
    const Point low = scroll.minimumContentOffset();
    const Point high = scroll.maximumContentOffset();
    scroll.setContentOffset({ std::clamp(offset.x + dx, low.x, std::max(low.x, high.x)),
        std::clamp(offset.y + dy, low.y, std::max(low.y, high.y)) });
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
