// HistoryViewController: the channels the user has listened to, most recent
// first, with an empty-state view in place of the table when there are none.
//
// It refreshes when it will appear and on every "updateHisNoti"; a failed
// fetch keeps the list it had. A tap hands the channel, the list and its
// index to the full audio player. A title bar below the status bar names
// the screen (its tab's title, else "History"). Storyboard "Main",
// identifier "HistoryViewController". Main thread only.
#pragma once

#include "Core/RadioItem.h"
#include "Views/HeaderBackView.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <vector>

class HistoryViewController : public kit::ViewController, public kit::TableViewDataSource, public kit::TableViewDelegate {
public:
    static constexpr const char* storyboardName = "Main";
    static constexpr const char* identifier = "HistoryViewController";
    static constexpr const char* cellId = "radioViewCell";
    static constexpr const char* updateHistoryNotification = "updateHisNoti";

    static void registerScene();

    static constexpr const char* defaultTitle = "History";

    std::shared_ptr<HeaderBackView> headerView;
    std::shared_ptr<kit::TableView> tableDataView;
    std::shared_ptr<kit::View> hideView;
    std::vector<RadioItem> radioItems;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void updateData();

    int numberOfRows(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, kit::IndexPath) override;
    std::optional<double> heightForRow(kit::TableView&, kit::IndexPath) override;
    void didSelectRow(kit::TableView&, kit::IndexPath) override;

private:
    void reload();
    kit::ObserverToken m_historyObserver;
};
