// SideMenuPresenter: shows the side menu over the app, inside a navigation
// controller of its own, so the screens the menu opens are pushed on top of
// the menu.
//
// The menu screen is made from the "Main" storyboard ("SideMenuTableView")
// at the first showMenu and kept; showMenu presents its navigation
// controller full screen from the given screen, dismissMenu takes it away.
// Nothing happens without a menu screen. Main thread only.
#pragma once

#include "kit/ui/NavigationController.h"
#include "kit/ui/ViewController.h"

#include <memory>

class SideMenuTableView;

class SideMenuPresenter {
public:
    static SideMenuPresenter& shared();
    // Forgets the menu (tests).
    static void reset();

    // The menu screen, made at first use; nullptr when none is registered.
    std::shared_ptr<SideMenuTableView> menuScreen();
    std::shared_ptr<kit::NavigationController> menuNavigationController() const { return m_navigation; }

    // Whether a screen the menu opened is in front (no tab bar shows there).
    bool showsDestination() const;

    void showMenu(kit::ViewController& from, bool animated = true);
    void dismissMenu(bool animated = true);

private:
    std::shared_ptr<SideMenuTableView> m_menu;
    std::shared_ptr<kit::NavigationController> m_navigation;
};
