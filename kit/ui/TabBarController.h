// TabBarController: one child on screen at a time, picked by a tab bar.
//
// Switching tabs while on screen runs the appearance calls for the old and
// the new tab (the new tab's view replaces the old one). The delegate may
// refuse a selection made from the bar; selections made in code always
// happen and do not ask it, as on the platform.
//
// A bar holds at most maximumBarItems() items. With more tabs it shows the
// first ones and a "More" item; the More tab is a navigation controller
// whose root lists the remaining tabs, and a tab picked there (from the list
// or by selecting its index in code) is pushed on it. A tab that is itself a
// navigation controller is pushed whole, so its screens keep their own
// navigation controller; the More bar hides while one is on top, and a
// second tap on the More item goes back to the list.
#pragma once

#include "kit/ui/NavigationController.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <vector>

namespace kit {

class TabBarController;
class MoreListController;

class TabBarControllerDelegate {
public:
    virtual ~TabBarControllerDelegate() = default;
    virtual bool shouldSelect(TabBarController&, ViewController&) { return true; }
    virtual void didSelect(TabBarController&, ViewController&) { }
};

class TabBarController : public ViewController {
public:
    TabBarController();

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return m_tabs; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>>);
    // The selected tab's index, also for a tab shown through More; -1 when
    // none is, or the More list itself is shown.
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    // The selected tab, else the More navigation controller when its list is shown.
    std::shared_ptr<ViewController> selectedViewController() const;
    void setSelectedViewController(const ViewController*);
    // A tap on the bar's item: asks the delegate, selects, tells it and didSelectItem.
    void selectFromTabBar(int index);

    // Items a bar holds: 5 on a compact-width phone, 8 in the pad's regular width.
    static int maximumBarItems();
    bool hasMoreTab() const;
    // How many tabs have their own bar item (the rest are listed under More).
    int barTabCount() const;
    const std::shared_ptr<NavigationController>& moreNavigationController() const { return m_moreNavigation; }
    bool isMoreSelected() const { return m_moreSelected; }
    // A tap on the bar's More item: asks the delegate about the More
    // navigation controller; a second tap goes back to the list.
    void selectMoreFromTabBar();
    // Subclass hook for bar selections (the tab bar's didSelect item).
    virtual void didSelectItem(const TabBarItem&, int /*index*/) { }

    const std::shared_ptr<TabBar>& tabBar() const { return m_tabBar; }
    bool isTabBarHidden() const { return m_tabBar->isHidden(); }
    void setTabBarHidden(bool hidden);
    void setDelegate(std::weak_ptr<TabBarControllerDelegate> delegate) { m_delegate = std::move(delegate); }

    void loadView() override;
    void viewDidLayoutSubviews() override;
    std::vector<std::shared_ptr<ViewController>> appearanceChildren() const override;
    StatusBarStyle preferredStatusBarStyle() const override;
    unsigned supportedInterfaceOrientations() const override;

private:
    friend class TabBar;
    friend class MoreListController;
    void layoutContent();
    void showSelected(std::shared_ptr<ViewController> from);
    // The child on screen: the selected tab, or the More navigation controller.
    std::shared_ptr<ViewController> shownController() const;
    void place(int index, std::shared_ptr<ViewController> from);
    void showFromMoreList(int index);
    void moreListShows(const ViewController& top);
    void adoptLooseTabs();

    std::vector<std::shared_ptr<ViewController>> m_tabs;
    int m_selected = -1;
    bool m_moreSelected = false;
    std::shared_ptr<TabBar> m_tabBar;
    std::shared_ptr<MoreListController> m_moreList;
    std::shared_ptr<NavigationController> m_moreNavigation;
    std::weak_ptr<TabBarControllerDelegate> m_delegate;
};

} // namespace kit
