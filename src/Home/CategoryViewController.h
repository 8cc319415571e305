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
// its folding bar to CategorySegmentBar, both owned by the screen, which
// keep the state they change; the screen's getters read it. Neither knows
// the screen: the loader reports through its delegate (the screen), the bar
// returns what the screen must do. The opener's item is copied, so the
// screen never changes it. Main thread only.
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
                               public CategoryVideoLoaderDelegate,
                               public MenuItemReceiver {
public:
    static constexpr const char* nibName = "CategoryViewController";
    static constexpr const char* cellIdentifier = "categoryViewCell";
    static constexpr const char* pageSize = CategoryVideoLoader::pageSize;
    static constexpr unsigned databasePageSize = CategoryVideoLoader::databasePageSize;
    static constexpr double pagingDistance = CategoryVideoLoader::pagingDistance;
    static constexpr double maxHeaderHeight = CategorySegmentBar::maxHeight;
    static constexpr double minHeaderHeight = CategorySegmentBar::minHeight;
    // The text stored under a bookmarked source's key.
    static constexpr const char* bookmarkMark = "1";

    // The nib and the three tab scenes.
    static void registerScene();

    // The tab scene the screen is made as; none when made from the nib.
    explicit CategoryViewController(std::string tabIdentifier = {});

    // The source shown: given by the opener (receiveMenuItem) or found in
    // the tab list; the screen's own copy.
    const std::optional<PlaylistItem>& sectionItem() const { return m_sectionItem; }
    // Shows a source. Another source (another key or type) drops every
    // answer asked for the one before.
    void showSource(const PlaylistItem& item);
    const std::string& tabIdentifier() const { return m_tabIdentifier; }
    // The client (tests give their own before the view loads).
    void useVideoClient(std::shared_ptr<YoutubeModel> client) { m_videoLoader->useClient(std::move(client)); }

    // The list and its page state (kept by the loader).
    const std::vector<VideoItem>& videoItems() const { return m_videoLoader->videoItems(); }
    const std::vector<VideoItem>& liveItems() const { return m_videoLoader->liveItems(); }
    bool loadingData() const { return m_videoLoader->loadingData(); }
    bool isLoadingPaging() const { return m_videoLoader->isLoadingPaging(); }
    bool isShouldLoadMore() const { return m_videoLoader->isShouldLoadMore(); }
    int currentPageIndex() const { return m_videoLoader->currentPageIndex(); }
    const std::string& nextpageToken() const { return m_videoLoader->nextpageToken(); }
    // Rows show their add-to-playlist mark: the setting when the screen was made.
    const bool isShouldShowMore;
    // The segment bar's state (kept by the bar).
    double previousScrollOffset() const { return m_segmentBar.previousScrollOffset(); }
    double segmentHeigth() const { return m_segmentBar.segmentHeight(); }
    const std::optional<PlaylistItem>& currentSegmentItem() const { return m_segmentBar.currentSegmentItem(); }
    const std::shared_ptr<MenuSegmentView>& segment() const { return m_segmentBar.segment(); }

    // The views, made by loadView.
    const std::shared_ptr<kit::View>& headerView() const { return m_headerView; }
    const std::shared_ptr<kit::Label>& lblHeaderTitle() const { return m_lblHeaderTitle; }
    const std::shared_ptr<kit::TableView>& tblData() const { return m_tblData; }
    const std::shared_ptr<kit::Button>& btnBack() const { return m_btnBack; }
    const std::shared_ptr<kit::Button>& btnSearch() const { return m_btnSearch; }
    const std::shared_ptr<kit::Button>& btnAddPlaylist() const { return m_btnAddPlaylist; }
    const std::shared_ptr<kit::Button>& btnShufflePlay() const { return m_btnShufflePlay; }
    const std::shared_ptr<kit::ActivityIndicatorView>& loadingBottom() const { return m_loadingBottom; }
    const std::shared_ptr<kit::View>& segmentContainerView() const { return m_segmentContainerView; }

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
    // The loader's reports.
    void videoLoaderDidChangeList() override;
    void videoLoaderDidLoadFirstPage() override;
    void videoLoaderDidMovePlaylist(const PlaylistItem& playlist) override;
    void videoLoaderDidEndPaging() override;

    // Segments and their bar (handed to CategorySegmentBar).
    const std::vector<PlaylistItem>& segmentItems();
    void didSelectedSegmentItemWithItem(const PlaylistItem& item) override;
    void updateSegmentHeader(kit::ScrollView& scrollView);
    void setSegmentHeight(double height);

    void scrollViewDidScroll(kit::ScrollView&) override;
    void scrollViewDidEndDecelerating(kit::ScrollView&) override;
    void scrollViewDidEndDragging(kit::ScrollView&, bool willDecelerate) override;

private:
    DelayedBlocks m_delays; // work delayed for later, dropped with this object
    LoadingCover m_cover; // the first load's cover
    std::optional<PlaylistItem> m_sectionItem;
    const std::string m_tabIdentifier;
    std::shared_ptr<kit::View> m_headerView;
    std::shared_ptr<kit::Label> m_lblHeaderTitle;
    std::shared_ptr<kit::TableView> m_tblData;
    std::shared_ptr<kit::Button> m_btnBack;
    std::shared_ptr<kit::Button> m_btnSearch;
    std::shared_ptr<kit::Button> m_btnAddPlaylist;
    std::shared_ptr<kit::Button> m_btnShufflePlay;
    std::shared_ptr<kit::ActivityIndicatorView> m_loadingBottom;
    std::shared_ptr<kit::View> m_segmentContainerView;
    CategorySegmentBar m_segmentBar;
    std::shared_ptr<CategoryVideoLoader> m_videoLoader;

    // Each tab scene shows the tab item naming it.
    bool lookUpTabItem();
};
