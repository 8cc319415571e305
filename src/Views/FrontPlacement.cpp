#include "Views/FrontPlacement.h"

#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"

std::vector<std::weak_ptr<kit::View>> presentedScreensOver(const kit::View& view)
{
    std::vector<std::weak_ptr<kit::View>> over;
    auto parent = view.superview();
    // Off its parent (parked) or hidden, nobody saw it: a screen presented
    // meanwhile, though later in the window, was presented over the screens,
    // not over it.
    if (!parent || view.isHidden() || view.frame().intersection(parent->bounds()).isEmpty())
        return over;
    bool above = false;
    for (const auto& sibling : parent->subviews()) {
        if (sibling.get() == &view) {
            above = true;
            continue;
        }
        auto controller = above ? sibling->viewController() : nullptr;
        if (controller && controller->presentingViewController())
            over.push_back(sibling);
    }
    return over;
}

void bringToFrontUnder(kit::View& view, const std::vector<std::weak_ptr<kit::View>>& over)
{
    auto parent = view.superview();
    if (!parent)
        return;
    parent->bringSubviewToFront(&view);
    for (const auto& weak : over)
        if (auto screen = weak.lock(); screen && screen->superview() == parent)
            parent->bringSubviewToFront(screen.get());
}

void bringToFrontUnderPresentedScreens(kit::View& view) { bringToFrontUnder(view, presentedScreensOver(view)); }
