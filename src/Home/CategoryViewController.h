// CategoryViewController: the videos of one source (a service playlist, a
// channel, the most popular videos, the videos related to the last played
// one, a database list or the football datasource's highlights) in a table,
// under a header with back, search, bookmark and shuffle buttons and an
// optional segment menu of related sources.
//
// Made from the nib "CategoryViewController" with a section item (given
// through MenuItemReceiver or set before the view loads), or as a tab from
// the "Main" scenes "CategoryViewController", "CategoryViewController2" and
// "CategoryViewController3", which look their own item up in the settings'
// tab list. A title holding "live" adds a block of live videos above the
// list. Loading and paging go to CategoryVideoLoader, the segment menu and
// its folding bar to CategorySegmentBar, both owned by the screen. The
// opener's item is copied, so the screen never changes it. Main thread only.
#pragma once

#include "Core/DelayedBlocks.h"
#include "Home/CategorySegmentBar.h"
#include "Home/CategoryVideoLoader.h"
#include "Core/MenuItemReceiver.h"
#include "Core/PlaylistItem.h"
#include "Core/VideoItem.h"
#include "Views/LoadingOverlay.h"
#include "Views/MenuSegmentView.h"
#include "kit/cloud/DatabaseObservation.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class YoutubeModel;

class CategoryViewController : public kit::ViewController,
                               public kit::TableViewDataSource,
                               public kit::TableViewDelegate,
                               public MenuSegmentViewDelegate,
                               public MenuItemReceiver {
public:
    static constexpr const char* nibName = "CategoryViewController";
    static constexpr const char* cellIdentifier = "categoryViewCell";
    static constexpr const char* pageSize = "20";
    static constexpr unsigned databasePageSize = 20;
    static constexpr double pagingDistance = 100;
    static constexpr double maxHeaderHeight = 40;
    static constexpr double minHeaderHeight = 0;
    // The text stored under a bookmarked source's key.
    static constexpr const char* bookmarkMark = "1";

    // The nib and the three tab scenes.
    static void registerScene();

    CategoryViewController();

    // Set by the opener (or found in the tab list); the screen's own copy.
    std::optional<PlaylistItem> sectionItem;
    // The tab scene this screen was made as; empty when made from the nib.
    std::string tabIdentifier;
    // The client (tests give their own before the view loads).
    std::shared_ptr<YoutubeModel> videoClient;

    std::vector<VideoItem> videoItems;
    std::vector<VideoItem> liveItems;
    bool loadingData = false;
    bool isLoadingPaging = false;
    bool isShouldLoadMore = false;
    int currentPageIndex = 1;
    std::string nextpageToken;
    bool isShouldShowMore = false;
    double previousScrollOffset = 0;
    double segmentHeigth = maxHeaderHeight;
    std::optional<PlaylistItem> currentSegmentItem;

    std::shared_ptr<kit::View> headerView;
    std::shared_ptr<kit::Label> lblHeaderTitle;
    std::shared_ptr<kit::TableView> tblData;
    std::shared_ptr<kit::Button> btnBack;
    std::shared_ptr<kit::Button> btnSearch;
    std::shared_ptr<kit::Button> btnAddPlaylist;
    std::shared_ptr<kit::Button> btnShufflePlay;
    std::shared_ptr<kit::ActivityIndicatorView> loadingBottom;
    std::shared_ptr<kit::View> segmentContainerView;
    std::shared_ptr<MenuSegmentView> segment;

    void receiveMenuItem(const PlaylistItem& item, bool showBack) override;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewDidAppear(bool animated) override;
    void remoteControlReceived(const kit::RemoteControlEvent& event) override;

    // Buttons.
    void btnBack_Clicked();
    void openSearch();
    void btnAddPlaylist_Clicked();
    void btnShuffle_Clicked();
    void setupBookmarkButton();
    void updateBookmarkButton();
    void bookmarkPlaylist();
    // The source's key marks a bookmark; a key some other setting uses is
    // never written.
    bool isBookmarked() const;

    // Table.
    int numberOfSections(kit::TableView&) override;
    int numberOfRows(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, kit::IndexPath) override;
    std::optional<double> heightForRow(kit::TableView&, kit::IndexPath) override;
    std::optional<double> heightForHeader(kit::TableView&, int) override;
    std::optional<double> heightForFooter(kit::TableView&, int) override;
    void didSelectRow(kit::TableView&, kit::IndexPath) override;

    // Loading (handed to CategoryVideoLoader).
    void loadData();
    bool loadNextPageIfNeeded(kit::ScrollView& scrollView);
    void didLoadLiveVideos(std::vector<VideoItem> videos);
    // The loader its completions reach while this screen lives.
    CategoryVideoLoader& videoLoader() { return m_videoLoader; }

    // Segments and their bar (handed to CategorySegmentBar).
    const std::vector<PlaylistItem>& segmentItems();
    void didSelectedSegmentItemWithItem(const PlaylistItem& item) override;
    void updateSegmentHeader(kit::ScrollView& scrollView);
    void setSegmentHeight(double height);
    // Bumped when the source changes: answers asked for before are dropped.
    unsigned sourceGeneration() const { return m_generation; }

    void scrollViewDidScroll(kit::ScrollView&) override;
    void scrollViewDidEndDecelerating(kit::ScrollView&) override;
    void scrollViewDidEndDragging(kit::ScrollView&, bool willDecelerate) override;

private:
    DelayedBlocks m_delays; // work delayed for later, dropped with this object
    LoadingCover m_cover; // the first load's cover
    CategorySegmentBar m_segmentBar;
    CategoryVideoLoader m_videoLoader;
    unsigned m_generation = 0;
};
