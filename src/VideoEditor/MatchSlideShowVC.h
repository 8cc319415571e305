// MatchSlideShowVC: the home screen of the score video maker — the matches
// that will become slides, in slide order.
//
// Made by the "Main" storyboard when a tab or menu entry names it. The add
// button opens the chooser and appends what it posts ("AddMatchesItemNotify",
// same match twice lists it twice); rows move up and down and delete with a
// swipe; the time-zone button picks the device's zone or "UTC-0" (kept under
// "saved-timezone", read by the rows and the match slides); clear empties
// the list; next pushes the maker with the list. While the list is empty the
// guide carousel and the big add button show instead of the table and the
// bottom bar, which sits above the window banner. The chooser observer is a
// token the screen owns. Main thread only.
#pragma once

#include "Core/Match.h"
#include "Core/PlaylistItem.h"
#include "VideoEditor/SelectedMatchViewCell.h"
#include "Views/DPArrowMenuViewModel.h"
#include "Views/GuideView.h"
#include "Views/HeaderBackView.h"

#include "kit/base/NotificationCenter.h"
#include "kit/ui/Button.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class MatchSlideShowVC : public kit::ViewController,
                         public kit::TableViewDataSource,
                         public kit::TableViewDelegate,
                         public SelectedMatchViewCellDelegate {
public:
    static constexpr const char* storyboardName = "Main";
    static constexpr const char* identifier = "MatchSlideShowVC";
    static constexpr const char* savedTimeZoneKey = "saved-timezone";
    static constexpr const char* utcTitle = "UTC-0";
    static constexpr double bottomBarHeight = 64;

    static void registerScene();

    const std::string matchIdentifier = "matchItemIdentifier";
    std::vector<Match> matchItems;
    const std::vector<PlaylistItem>& guideItems();
    const DPArrowMenuViewModels& moreActionModel();

    std::shared_ptr<HeaderBackView> headerView() const { return m_headerView.lock(); }
    std::shared_ptr<kit::Button> btnAddMatches() const { return m_btnAddMatches.lock(); }
    std::shared_ptr<kit::TableView> tblData() const { return m_tblData.lock(); }
    std::shared_ptr<kit::View> bottomView() const { return m_bottomView.lock(); }
    std::shared_ptr<kit::Button> btnTimeZone() const { return m_btnTimeZone.lock(); }
    std::shared_ptr<kit::Button> btnNext() const { return m_btnNext.lock(); }
    std::shared_ptr<kit::Button> btnClear() const { return m_btnClear.lock(); }
    std::shared_ptr<GuideView> guideView() const { return m_guideView.lock(); }
    // The bottom bar's distance from the bottom edge.
    double bottomPadding() const { return m_bottomPadding; }

    // Actions.
    void btnAddMatches_Clicked();
    void btnNext_Clicked();
    void btnTimeZone_Clicked();
    void btnClear_Clicked();
    // A row of the time-zone menu was chosen.
    void didChooseTimeZone(int index);
    void reloadListState();
    void didMoveMatch(bool isUp, const std::optional<Match>& match, std::optional<int> position) override;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    int numberOfRows(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, kit::IndexPath) override;
    std::optional<double> heightForRow(kit::TableView&, kit::IndexPath) override;
    bool canEditRow(kit::TableView&, kit::IndexPath) override { return true; }
    void commitEditingStyle(kit::TableView&, kit::TableViewCellEditingStyle, kit::IndexPath) override;

private:
    void setupView();
    void restoreTimeZone();
    void reloadMatchList(const kit::Notification& notification);
    void updateBannerSpace();

    std::optional<std::vector<PlaylistItem>> m_guideItems;
    std::optional<DPArrowMenuViewModels> m_moreActionModel;
    kit::ObserverToken m_matchesObserver;
    double m_bottomPadding = 0;

    std::weak_ptr<HeaderBackView> m_headerView;
    std::weak_ptr<kit::Button> m_btnAddMatches;
    std::weak_ptr<kit::TableView> m_tblData;
    std::weak_ptr<kit::View> m_bottomView;
    std::weak_ptr<kit::Button> m_btnTimeZone;
    std::weak_ptr<kit::Button> m_btnNext;
    std::weak_ptr<kit::Button> m_btnClear;
    std::weak_ptr<GuideView> m_guideView;
};
