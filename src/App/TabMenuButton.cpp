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
}

} // namespace TabMenuButton
