// MatchesViewController: the matches screen: a table of football matches,
// one section per day (headed by the day's title, e.g. "Today, ..."), from
// the football service's match list or from one round when the screen was
// opened for a configuration item of type "schedule".
//
// A scene of the storyboards "Sports" and "Main" (so a tab can show it); a
// tab finds its own item in the tab list and hides the back button. Days
// are kept in the order they were first met and only grow: a later reply
// replaces each day's rows and appends new days, and a day missing from it
// keeps its header with no row. After each match-list load the table
// scrolls to today's section (or the middle one). Each appearance and each
// activation of the app reloads the general match list when an hour has
// passed since the last full load (also on a round's screen), and gives the
// interstitial gate a chance two seconds later. A tap opens the match
// detail, the score guess or the prediction card, by the settings
// "isEnableLogo" and "isEnablePredict" and the match's status; the targets
// are made through the nib and storyboard registries. The screen tracker
// and the interstitial gate go through the shell's ShellOperations. Main
// thread only.
#pragma once

#include "Core/DelayedBlocks.h"
#include "Views/LoadingOverlay.h"
#include "Core/MenuItemReceiver.h"
#include "Core/PlaylistItem.h"
#include "Sports/Data/MatchListParsing.h"
#include "Views/HeaderBackView.h"
#include "kit/base/Date.h"
#include "kit/base/NotificationCenter.h"
#include "kit/net/RequestToken.h"
#include "kit/ui/RefreshControl.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MatchesViewController : public kit::ViewController,
                              public kit::TableViewDataSource,
                              public kit::TableViewDelegate,
                              public HeaderHomeViewDelegate,
                              public kit::RefreshControlDelegate,
                              public MenuItemReceiver {
public:
    static constexpr const char* sportsStoryboard = "Sports";
    static constexpr const char* mainStoryboard = "Main";
    static constexpr const char* storyboardIdentifier = "MatchesViewController";
    static constexpr const char* roundType = "schedule";
    static constexpr double rowHeight = 100;
    static constexpr double headerHeight = 30;
    static constexpr double scrollDelay = 0.3;
    static constexpr double interstitialDelay = 2.0;
    static constexpr double refreshDelay = 1.0;
    static constexpr long long reloadHours = 1;
    static constexpr const char* pullText = "Pull to refresh latest matches";
    static constexpr const char* releaseText = "Release to refresh";
    static constexpr const char* loadingText = "Loading...";

    // The scene in both storyboards.
    static void registerScene();

    MatchesViewController();

    std::shared_ptr<HeaderBackView> headerView() const { return m_headerView.lock(); }
    std::shared_ptr<kit::TableView> tblScore() const { return m_tblScore.lock(); }
    std::shared_ptr<kit::View> messageView() const { return m_messageView.lock(); }
    std::shared_ptr<kit::RefreshControl> refreshControl() const { return m_refreshControl; }

    // Day keys ("yyyy-MM-dd") in first-met order, their titles, and each
    // day's matches in reply order.
    std::vector<std::string> matchSections;
    std::vector<std::string> matchSectionTitles;
    std::map<std::string, MatchList> allMatches;
    std::string identifyVC = storyboardIdentifier;
    std::optional<PlaylistItem> sectionItem;
    // The last full load, for the hourly reload.
    kit::Date homeOpenTime;
    bool isShowBack = true;
    // Opened from the side menu: the row's item heads the list and the
    // header shows a back button.
    void receiveMenuItem(const PlaylistItem& item, bool showBack) override
    {
        sectionItem = item;
        isShowBack = showBack;
    }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    // Leaving the screen (back, dismissal) cancels its request in flight.
    void viewDidDisappear(bool animated) override;

    void loadMatches();
    void shouldReloadData();
    void appDidBecomeActive() { shouldReloadData(); }
    void btnReload_Clicked() { loadMatches(); }
    void groupMatches(const MatchList& matches);
    // The section scrollToToday aims at: the first titled "Today", else the middle one.
    int todaySection() const;
    void scrollToToday();

    void didClickedLeftButton() override;

    // Table.
    int numberOfSections(kit::TableView&) override;
    int numberOfRows(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, kit::IndexPath) override;
    std::optional<double> heightForRow(kit::TableView&, kit::IndexPath) override;
    std::optional<double> heightForHeader(kit::TableView&, int section) override;
    std::shared_ptr<kit::View> viewForHeader(kit::TableView&, int section) override;
    void didSelectRow(kit::TableView&, kit::IndexPath) override;

    void refreshControlDidPull(kit::RefreshControl&, kit::Point offset, double threshold) override;
    void refreshControlDidStartLoading(kit::RefreshControl&, kit::OnceCallback<void()> completion) override;
    void refreshControlDidReset(kit::RefreshControl&) override;

private:
    DelayedBlocks m_delays; // work delayed for later, dropped with this object
    void setupView();
    void requestMatchList();
    void didLoadMatches(const MatchList& matches);
    void didLoadRoundMatches(const MatchList& matches);
    std::shared_ptr<Match> match(kit::IndexPath) const;

    std::weak_ptr<HeaderBackView> m_headerView;
    std::weak_ptr<kit::TableView> m_tblScore;
    std::weak_ptr<kit::View> m_messageView;
    std::shared_ptr<kit::RefreshControl> m_refreshControl;
    kit::ObserverToken m_activeObserver;
    // The cover this screen showed; its replies take away only this one.
    LoadingCover m_cover;
    kit::RequestToken m_load;
};
