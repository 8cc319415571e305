// LeagueRankViewController: the league tables screen: a title bar, the
// strip of leagues from the settings list "leagueRank" and a table with
// one section per round of the league shown (a league table, the heading
// of a set of groups, one group's table, two-leg ties or a list of
// matches).
//
// Made from its own nib ("LeagueRankViewController") by the side menu and
// the home feed, or from the "Main" storyboard when a tab names it; a tab
// finds its own item in the tab list and hides the back button. Opening
// loads the first league; picking a league loads that one. Every load asks
// the football service for the league's rounds under a dimmed cover; the
// reply of the latest load replaces the table and removes the cover (a
// failed load shows an empty table), while a reply that an older load gets
// after a newer one started is dropped. Coming back to the screen two
// hours or more after the last full load reloads the league shown. The
// screen tracker and the interstitial gate are reached through the shell's
// ShellOperations. Main thread only.
#pragma once

#include "Core/DelayedBlocks.h"
#include "Core/MenuItemReceiver.h"
#include "Core/PlaylistItem.h"
#include "Sports/Data/RoundItem.h"
#include "Sports/Rank/LeagueRankSegmentView.h"
#include "Sports/Rank/RankHeaderView.h"
#include "Views/HeaderBackView.h"
#include "Views/LoadingOverlay.h"
#include "kit/base/Date.h"
#include "kit/net/RequestToken.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class LeagueRankViewController : public kit::ViewController,
                                 public kit::TableViewDataSource,
                                 public kit::TableViewDelegate,
                                 public LeagueRankSegmentViewDelegate,
                                 public MenuItemReceiver {
public:
    static constexpr const char* nibName = "LeagueRankViewController";
    static constexpr const char* storyboardName = "Main";
    static constexpr const char* storyboardIdentifier = "LeagueRankViewController";
    static constexpr const char* screenName = "LeagueRanking";
    static constexpr long long staleHours = 2;
    static constexpr double interstitialDelay = 0.5;
    static constexpr double segmentHeight = 40;
    static constexpr double footerHeight = 90;
    static constexpr double titledHeaderHeight = 30;
    static constexpr double thinHeight = 0.1;
    static constexpr const char* plainCellIdentifier = "tableviewcell";

    // The nib builder and the "Main" scene.
    static void registerScreen();

    LeagueRankViewController();

    std::shared_ptr<LeagueRankSegmentView> leaguesSegment() const { return m_leaguesSegment.lock(); }
    std::shared_ptr<kit::TableView> tblData() const { return m_tblData.lock(); }
    std::shared_ptr<HeaderBackView> headerView() const { return m_headerView.lock(); }
    // The title bar's height over a 20-point status strip: the strip and 44
    // points; set to notchContraint again on a notch phone. The layout adds
    // what a taller strip takes beyond 20 points.
    static constexpr double notchContraint = 64;
    double contraint = 64;
    // The league strip's height; 0 when the settings list one league.
    double segmentContraint = segmentHeight;

    std::optional<PlaylistItem> rankItem;
    std::vector<RoundItem> roundItems;
    double cellRankHeight;
    std::string identifyVC = storyboardIdentifier;
    bool isShowBack = true;
    // The menu's item goes into `rankItem`, the table's own name for it.
    void receiveMenuItem(const PlaylistItem& item, bool showBack) override
    {
        rankItem = item;
        if (showBack)
            isShowBack = true;
    }
    std::optional<bool> isEnableLogo;
    // The last full load, for the two-hour rule.
    kit::Date homeOpenTime;

    // Table header when the league has no column titles.
    std::shared_ptr<kit::View> emptyView();
    std::shared_ptr<RankHeaderView> rankheaderView();

    void loadView() override;
    void viewDidLoad() override;
    // Leaving the screen (back, dismissal) cancels its request in flight.
    void viewDidDisappear(bool animated) override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void appDidBecomeActive();

    void didSelectedDateViewIndexWithMenuItem(const PlaylistItem& item) override;
    void loadRounds(const PlaylistItem& item);
    void reloadIfNeeded();

    // Table data source and delegate.
    int numberOfSections(kit::TableView&) override;
    int numberOfRows(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, kit::IndexPath) override;
    std::optional<double> heightForRow(kit::TableView&, kit::IndexPath) override;
    std::optional<double> heightForHeader(kit::TableView&, int section) override;
    std::optional<double> heightForFooter(kit::TableView&, int section) override;
    std::shared_ptr<kit::View> viewForHeader(kit::TableView&, int section) override;
    std::shared_ptr<kit::View> viewForFooter(kit::TableView&, int section) override;
    void didSelectRow(kit::TableView&, kit::IndexPath) override;

private:
    DelayedBlocks m_delays; // work delayed for later, dropped with this object
    void didLoadRounds(std::vector<RoundItem> rounds, const PlaylistItem& item, std::uint64_t load);
    const RoundItem* round(int section) const;
    bool logosEnabled();
    std::shared_ptr<kit::TableViewCell> rankCell(kit::TableView&, const RoundItem&, int row);
    std::shared_ptr<kit::TableViewCell> matchCell(kit::TableView&, const RoundItem&, int row);

    std::weak_ptr<LeagueRankSegmentView> m_leaguesSegment;
    std::weak_ptr<kit::TableView> m_tblData;
    std::weak_ptr<HeaderBackView> m_headerView;
    std::shared_ptr<kit::View> m_emptyView;
    std::shared_ptr<RankHeaderView> m_rankheaderView;
    // Counts loads, so only the latest one's reply is shown.
    std::uint64_t m_latestLoad = 0;
    // The cover this screen showed; its replies take away only this one.
    LoadingCover m_cover;
    kit::RequestToken m_load;
};
