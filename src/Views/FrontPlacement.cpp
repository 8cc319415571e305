#include "Views/FrontPlacement.h"

#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <vector>

void bringToFrontUnderPresentedScreens(kit::View& view)
{
    auto parent = view.superview();
    if (!parent)
        return;
    std::vector<std::shared_ptr<kit::View>> presentedAbove;
    bool above = false;
    for (const auto& sibling : parent->subviews()) {
        if (sibling.get() == &view) {
            above = true;
            continue;
        }
        auto controller = above ? sibling->viewController() : nullptr;
        if (controller && controller->presentingViewController())
            presentedAbove.push_back(sibling);
    }
    parent->bringSubviewToFront(&view);
    for (const auto& screen : presentedAbove)
        parent->bringSubviewToFront(screen.get());
}
