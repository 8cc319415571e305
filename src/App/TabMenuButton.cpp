#include "App/TabMenuButton.h"

#include "App/AppDelegate.h"
#include "App/CustomTabbarController.h"
#include "App/SideMenuPresenter.h"
#include "Core/Constant.h"
#include "Views/NibParts.h"
#include "kit/ui/Button.h"
#include "kit/ui/ScrollView.h"

#include <cmath>

namespace TabMenuButton {

namespace {

std::shared_ptr<kit::View> findButton(kit::View& parent)
{
    for (auto& child : parent.subviews()) {
        if (child->identifier() == identifier)
            return child;
        if (!dynamic_cast<kit::ScrollView*>(child.get()))
            if (auto found = findButton(*child))
                return found;
    }
    return nullptr;
}

// A header that folds: the screen's title bar (the front-most plain view
// whose bottom edge is the bar row's, status strip + 44, spanning the row
// from the left) inside a view that clips it as it folds. The button goes
// inside it, so it folds and fades with it; over other screens it stays in
// front of everything, loading covers included.
std::shared_ptr<kit::View> findBar(kit::View& root, kit::View& parent, double barBottom, bool clipped = false)
{
    const auto& children = parent.subviews();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto& child = *it;
        if (child->isHidden() || dynamic_cast<kit::ScrollView*>(child.get()) || dynamic_cast<kit::Control*>(child.get())
            || child->identifier() == identifier)
            continue;
        const kit::Rect area = child->convert(child->bounds(), &root);
        if (area.minX() > 0.5 || area.width() < 88 || area.minY() > barBottom - 44 || area.maxY() < barBottom - 0.5)
            continue;
        const bool clips = clipped || child->clipsToBounds();
        if (auto inner = findBar(root, *child, barBottom, clips))
            return inner;
        if (clipped && std::abs(area.maxY() - barBottom) < 0.5)
            return child;
    }
    return nullptr;
}

// Hides the screen's own buttons whose middle lies under the menu button: on
// a tab's first screen that corner holds a back button with nowhere to go, or
// a menu glyph of the screen's own, and either would show through this one.
void hideButtonsUnder(kit::View& root, const kit::View& menu, kit::View& parent)
{
    for (auto& child : parent.subviews()) {
        if (child.get() == &menu || child->isHidden())
            continue;
        if (dynamic_cast<kit::Button*>(child.get())) {
            const kit::Rect area = child->convert(child->bounds(), &root);
            if (menu.convert(menu.bounds(), &root).contains({ area.midX(), area.midY() }))
                child->setHidden(true);
            continue;
        }
        hideButtonsUnder(root, menu, *child);
    }
}

} // namespace

void place(kit::NavigationController& navigation)
{
    const auto& stack = navigation.viewControllers();
    if (stack.empty() || !stack.front()->isViewLoaded())
        return;
    auto root = stack.front()->view();
    auto button = findButton(*root);
    if (!button) {
        auto made = makeGlyphButton("bars", 20, barContentColor());
        made->setIdentifier(identifier);
        made->addAction(kit::ControlEvent::TouchUpInside, [](kit::Control&) {
            // The menu covers the whole app, so it opens over the tab bar controller.
            if (auto tabs = appDelegate().tabbarVC())
                SideMenuPresenter::shared().showMenu(*tabs);
        });
        root->layoutIfNeeded();
        auto bar = findBar(*root, *root, statusBarHeight() + 44);
        (bar ? bar : root)->addSubview(made);
        button = made;
    }
    // On the screens' own status strip, so it shares a row with their title
    // bars: in the bar, at the bottom of its left end.
    auto host = button->superview();
    if (!host)
        return;
    if (host == root)
        button->setFrame({ 0, statusBarHeight(), 44, 44 });
    else
        button->setFrame({ 0, host->bounds().height() - 44, 44, 44 });
    if (host->subviews().back() != button)
        host->bringSubviewToFront(button.get());
    // The screen's own parts first take their places, so the check sees them there.
    root->layoutIfNeeded();
    hideButtonsUnder(*root, *button, *root);
}

} // namespace TabMenuButton
