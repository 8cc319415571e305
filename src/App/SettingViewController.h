// SettingViewController: the settings list under a header with a back
// button; its rows come from one read of a database node (the settings'
// `firebasePaths.appSettings`, "apps/common/settings" when unset), in the
// node's priority order.
//
// A loading overlay covers the screen until the node answers; an empty,
// null or refused node leaves the empty list. Row taps do nothing; only the
// rows' switches react (SettingViewCell). Made from the nib
// "SettingViewController". Main thread only.
#pragma once

#include "Views/LoadingOverlay.h"
#include "Core/SectionItems.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <memory>

class SettingViewController : public kit::ViewController,
                              public kit::TableViewDataSource,
                              public kit::TableViewDelegate {
public:
    static constexpr const char* nibName = "SettingViewController";
    static constexpr const char* defaultSettingsPath = "apps/common/settings";
    static constexpr const char* screenName = "SettingVC";
    static constexpr double rowHeight = 50;

    static void registerNib();

    std::shared_ptr<kit::View> headerView() const { return m_headerView.lock(); }
    std::shared_ptr<kit::Label> lblHeaderTitle() const { return m_lblHeaderTitle.lock(); }
    std::shared_ptr<kit::TableView> tblData() const { return m_tblData.lock(); }

    PlaylistItems settingItems;

    void loadView() override;
    void viewDidLoad() override;
    void btnBack_Click();

    void setupUI();
    void loadSettingItems();
    void didLoadSettingItems(PlaylistItems items);

    int numberOfRows(kit::TableView&, int) override { return int(settingItems.size()); }
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, kit::IndexPath) override;
    std::optional<double> heightForRow(kit::TableView&, kit::IndexPath) override { return rowHeight; }
    std::optional<double> heightForHeader(kit::TableView&, int) override { return 0; }
    std::optional<double> heightForFooter(kit::TableView&, int) override { return 0.1; }
    std::optional<kit::IndexPath> willSelectRow(kit::TableView&, kit::IndexPath) override { return std::nullopt; }

private:
    std::weak_ptr<kit::View> m_headerView;
    std::weak_ptr<kit::Label> m_lblHeaderTitle;
    std::weak_ptr<kit::TableView> m_tblData;
    // The cover this screen showed; its reply takes away only this one.
    LoadingCover m_cover;
};
