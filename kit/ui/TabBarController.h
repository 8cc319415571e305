// TabBarController: one child on screen at a time, picked by a tab bar.
//
// Switching tabs while on screen runs the appearance calls for the old and
// the new tab (the new tab's view replaces the old one). The delegate may
// refuse a selection made from the bar; selections made in code always
// happen and do not ask it, as on the platform.
#pragma once

#include "kit/ui/TabBar.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <vector>

namespace kit {

class TabBarController;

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
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    std::shared_ptr<ViewController> selectedViewController() const;
    void setSelectedViewController(const ViewController*);
    // A tap on the bar's item: asks the delegate, selects, tells it and didSelectItem.
    void selectFromTabBar(int index);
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
    void layoutContent();
    void showSelected(std::shared_ptr<ViewController> from);

    std::vector<std::shared_ptr<ViewController>> m_tabs;
    int m_selected = -1;
    std::shared_ptr<TabBar> m_tabBar;
    std::weak_ptr<TabBarControllerDelegate> m_delegate;
};

} // namespace kit
