// ChooseMatchesVC: the modal screen on which the user ticks the matches of a
// score video.
//
// A scene of the "Sports" storyboard ("ChooseMatchesVC"), presented by the
// slide show list. It loads the matches from three days back through the
// football client, drops those being played, lists the rest in one section
// per day (days and rows in reply order) and scrolls to today's section, or
// the middle one. A match counts as ticked while `selectedMatches` holds one
// with its matchId. Done posts "AddMatchesItemNotify" with the ticked
// matches in ticking order (when there are any) and closes; back closes.
// A match list that arrives after the screen was closed is dropped. The
// overlay and scroll timers are tokens the screen owns. Main thread only.
#pragma once

#include "Core/Match.h"
#include "VideoEditor/ChooseMatchViewCell.h"
#include "Views/LoadingOverlay.h"
#include "Views/NavigationBackView.h"

#include "kit/base/RunLoop.h"
#include "kit/ui/Button.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class ChooseMatchesVC : public kit::ViewController,
                        public kit::TableViewDataSource,
                        public kit::TableViewDelegate,
                        public NavigationBackViewDelegate,
                        public ChooseMatchViewCellDelegate {
public:
    static constexpr const char* storyboardName = "Sports";
    static constexpr const char* identifier = "ChooseMatchesVC";
    static constexpr const char* matchesChosenNotification = "AddMatchesItemNotify";
    static constexpr const char* cellIdentifier = "matchCell";
    static constexpr double headerHeight = 30;
    static constexpr double overlaySeconds = 5;

    static void registerScene();
    static std::shared_ptr<ChooseMatchesVC> instantiate();

    std::vector<std::string> matchSections;
    std::vector<std::string> matchSectionTitles;
    std::map<std::string, std::vector<Match>> allMatches;
    std::vector<Match> selectedMatches;

    std::shared_ptr<NavigationBackView> headerView() const { return m_headerView.lock(); }
    std::shared_ptr<kit::TableView> tblScore() const { return m_tblScore.lock(); }
    std::shared_ptr<kit::View> messageView() const { return m_messageView.lock(); }
    std::shared_ptr<kit::Button> btnDone() const { return m_btnDone.lock(); }

    // The football client's answer: filter, group, refresh, then scroll to today.
    void didLoadMatches(const std::vector<Match>& matches);
    bool isSelected(const Match& match) const;
    void btnDone_Clicked();
    void didClickBack() override;
    void didSelectedOnMatch(const Match& match, bool isSelected) override;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    int numberOfSections(kit::TableView&) override;
    int numberOfRows(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, kit::IndexPath) override;
    std::optional<double> heightForRow(kit::TableView&, kit::IndexPath) override;
    std::optional<double> heightForHeader(kit::TableView&, int section) override;
    std::shared_ptr<kit::View> viewForHeader(kit::TableView&, int section) override;
    void didSelectRow(kit::TableView&, kit::IndexPath) override;

private:
    void setupView();
    void groupMatchesByDay(const std::vector<Match>& matches);
    void scrollToToday();
    void hideOverlay();
    void close();
    const std::vector<Match>* matchesOfSection(int section) const;

    bool m_closed = false;
    std::unique_ptr<kit::Timer> m_overlayTimer;
    std::unique_ptr<kit::Timer> m_scrollTimer;
    std::weak_ptr<NavigationBackView> m_headerView;
    std::weak_ptr<kit::TableView> m_tblScore;
    std::weak_ptr<kit::View> m_messageView;
    std::weak_ptr<kit::Button> m_btnDone;
    LoadingCover m_cover; // this screen's own loading cover
};
