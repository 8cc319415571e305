// MoreListController: the root of a tab bar controller's More tab, a list
// of the tabs the bar has no room for (title, picture, badge and a
// disclosure mark). A picked row pushes its tab on the More navigation
// controller, whose delegate this list is, so the tab bar controller learns
// what is shown there however it got there (a row, the back button, code).
// It is drawn in the tab bar's colours; while the More navigation bar is
// hidden it shows its own "More" title bar below the status bar.
#pragma once

#include "kit/ui/NavigationController.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace kit {

class TabBarController;

class MoreListController : public ViewController,
                           public TableViewDataSource,
                           public TableViewDelegate,
                           public NavigationControllerDelegate {
public:
    static constexpr const char* cellIdentifier = "moreListCell";
    // Identifier of the badge label inside a row.
    static constexpr const char* badgeIdentifier = "moreListBadge";

    MoreListController();

    // The tabs listed, in order.
    std::vector<std::shared_ptr<ViewController>> listedTabs() const;
    const std::shared_ptr<TableView>& tableView();
    // Reloads the rows when a listed tab's item changed since the last look.
    void refreshIfChanged();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    int numberOfRows(TableView&, int section) override;
    std::shared_ptr<TableViewCell> cellForRow(TableView&, IndexPath) override;
    void didSelectRow(TableView&, IndexPath) override;
    void willShow(NavigationController&, ViewController&, bool animated) override;
    void didShow(NavigationController&, ViewController&, bool animated) override;

private:
    friend class TabBarController;
    std::string rowsSignature() const;
    void applyColours();

    std::weak_ptr<TabBarController> m_controller;
    std::shared_ptr<TableView> m_table;
    std::shared_ptr<View> m_titleBar;
    std::shared_ptr<Label> m_titleLabel;
    Color m_textColor = Color::black();
    std::string m_shown;
};

} // namespace kit
