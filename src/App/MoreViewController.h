// MoreViewController: the More tab, a list headed "Settings" whose rows are
// the settings' "settingSections" items grouped by priority (read once, when
// the screen loads; no bundled fallback).
//
// A row's key picks the action: "rate" pushes the rating page, "share"
// shows the share sheet with the store address, "smartad" pushes the smart
// ad screen; every tap but on a "web" row logs "more-selected-" + key.
// Registered as the "Main" storyboard scene "MoreViewController" so the tab
// bar can make it. Main thread only.
#pragma once

#include "Core/SectionItems.h"
#include "Views/HeaderBackView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <map>
#include <memory>

class MoreViewController : public kit::ViewController,
                           public kit::TableViewDataSource,
                           public kit::TableViewDelegate {
public:
    static constexpr const char* storyboardName = "Main";
    static constexpr const char* identifier = "MoreViewController";
    static constexpr const char* screenName = "More";

    static void registerScene();

    MoreViewController();

    std::shared_ptr<kit::TableView> tblData() const { return m_tblData.lock(); }
    std::shared_ptr<HeaderBackView> headerView() const { return m_headerView.lock(); }

    double cellHeight;
    double cellHeightOfChallenge();
    const std::map<int, PlaylistItems>& sections() const { return m_sections; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void loadSections();
    void didSelectMoreItem(kit::IndexPath path);

    int numberOfSections(kit::TableView&) override { return int(m_sections.size()); }
    int numberOfRows(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, kit::IndexPath) override;
    std::optional<double> heightForRow(kit::TableView&, kit::IndexPath) override;
    std::optional<double> heightForHeader(kit::TableView&, int) override { return 10; }
    std::optional<double> heightForFooter(kit::TableView&, int) override { return 0.1; }
    std::shared_ptr<kit::View> viewForHeader(kit::TableView&, int section) override;
    void didSelectRow(kit::TableView&, kit::IndexPath path) override { didSelectMoreItem(path); }

private:
    const PlaylistItem* itemAt(kit::IndexPath path) const;
    void share();

    std::weak_ptr<kit::TableView> m_tblData;
    std::weak_ptr<HeaderBackView> m_headerView;
    std::optional<double> m_cellHeightOfChallenge;
    std::map<int, PlaylistItems> m_sections;
};
