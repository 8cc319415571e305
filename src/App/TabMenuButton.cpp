#include "App/TabMenuButton.h"

#include "App/AppDelegate.h"
#include "App/CustomTabbarController.h"
#include "App/SideMenuPresenter.h"
#include "Core/Constant.h"
#include "Views/NibParts.h"
#include "kit/ui/Button.h"

namespace TabMenuButton {

namespace {

std::shared_ptr<kit::View> findButton(kit::View& root)
{
    for (auto& child : root.subviews())
        if (child->identifier() == identifier)
            return child;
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
            if (menu.frame().contains({ area.midX(), area.midY() }))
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
        root->addSubview(made);
        button = made;
    }
    // On the screens' own status strip, so it shares a row with their title bars.
    button->setFrame({ 0, statusBarHeight(), 44, 44 });
    if (root->subviews().back() != button)
        root->bringSubviewToFront(button.get());
    // The screen's own parts first take their places, so the check sees them there.
    root->layoutIfNeeded();
    hideButtonsUnder(*root, *button, *root);
}

} // namespace TabMenuButton
