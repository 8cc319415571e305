// HomeViewController: the home feed, scene "HomeViewController" of the
// "Main" storyboard: one vertical collection with a section per item of the
// settings' home sections, loaded by a HomeFeedLoader, under a title bar
// with search and favourites.
//
// Set-up covers the screen for two seconds, lays the collection out,
// registers the section cells, loads every section and adds pull to
// refresh. Appearing runs the interstitial gate, shows the tab bar and the
// banner as the settings say, reloads when the reload flag is set and
// applies the stale-feed rule: 300 seconds or more since the last full load
// shows the reload button marked stale (tag 99); a tap on it reloads when
// marked, scrolls to the top and hides it. Remote controls go through
// handleRemoteControl with the prefix "home". Observers are owned tokens.
//
// The screen keeps its operations and hands the work to objects it owns:
// HomeFeedLayout (items, cells, sizes and headers per section type),
// HomeFeedRouter (what a tap opens), HomeFeedScroller (a further page near
// the end, and the title bar folding with the scroll), HomeReloadButton
// (the stale-feed rule and its button), HomeFeedRefresher (pull to refresh)
// and HomeFeedListener (the title bar's, the section headers' and the
// cells' delegate; the layout makes it on first use). Its state
// is read through getters and changed through its operations; the
// collection and the bottom spinner are made with the screen, so its
// operations work before it is shown. Main thread only.
#pragma once

#include "Core/DelayedBlocks.h"
#include "Home/HomeFeedLayout.h"
#include "Home/HomeFeedLoader.h"
#include "Home/HomeFeedRouter.h"
#include "Home/HomeFeedScroller.h"
#include "Home/HomeReloadButton.h"
#include "Views/LoadingOverlay.h"
#include "kit/base/NotificationCenter.h"
#include "kit/net/RequestToken.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/RefreshControl.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class HeaderView;
class HomeFeedRefresher;

class HomeViewController : public kit::ViewController,
                           public kit::CollectionViewDataSource,
                           public kit::CollectionViewDelegate,
                           public HomeFeedLoader::Delegate {
public:
    static constexpr const char* storyboardIdentifier = "HomeViewController";
    static constexpr int staleTag = 99;
    static constexpr double staleFeedSeconds = 300;
    // Paging starts this close to the end of the content.
    static constexpr double pagingDistance = 100;
    static constexpr double pullReloadDelay = 1;

    // The screen and every nib its sections use.
    static void registerScene();

    // Reuse identifiers.
    const std::string newsCellId = "newsItemCell";
    const std::string cellId = "radioItemCell";
    const std::string cellSoundId = "soundItemCell";
    const std::string cellSoundThumbId = "soundThumbItemCell";
    const std::string videoCellId = "videoLiveItemCell";
    const std::string assetCellId = "assetItemCell";
    const std::string cellCateID = "categoryCell";
    const std::string headerID = "sectionCollectionReusableView";
    const std::string scheduleCellId = "scheduleItemCell";
    const std::string nativeAdCellID = "nativeAdCellID";
    const std::string deepLinkCellId = "deepLinkCell";
    const std::string homeScheduleCollectionViewCell = "homeScheduleCollectionViewCell";
    const std::string videoItemCellId = "videoCollectionItemCell";
    const std::string playlistCollectionViewCell = "playlistCollectionViewCell";
    const std::string carouselVideCollectionViewCell = "carouselVideCollectionViewCell";
    const std::string recentChannelCollectionViewCell = "recentChannelCollectionViewCell";
    const std::string channelCollectionViewCell = "channelCollectionViewCell";
    const std::string carouselCellId = "carouselItemCell";
    const std::string highlightCellId = "videoItemCell";
    const std::string roundCellId = "roundTileCell";

    // Geometry, in points, fixed when the screen is made.
    const double cellWidth;
    const double cellHeight;
    const double cellSoundHight;
    const double cellRoundHeight;
    static constexpr double padding = 5;
    static constexpr int numberOfColumn = 3;
    static constexpr double maxHeaderHeight = 44;
    static constexpr double minHeaderHeight = 0;
    // The menu tile's size, set when a "menuItem" section is registered.
    double cellCategoryWidth() const { return m_layout.categoryCellSize().width; }
    double cellCategoryHeight() const { return m_layout.categoryCellSize().height; }

    // The scroll state (kept by the scroller): the title bar's visible
    // height, between the two bounds above, the last vertical offset seen,
    // and whether the bottom spinner shows for a further page.
    double segmentHeigth() const { return m_scroller.headerHeight(); }
    double previousScrollOffset() const { return m_scroller.previousScrollOffset(); }
    bool isLoadingPaging() const { return m_scroller.isLoadingPaging(); }

    const std::shared_ptr<kit::CollectionView>& collectionDataView() const { return m_collectionDataView; }
    const std::shared_ptr<HeaderView>& headerView() const { return m_headerView; }
    const std::shared_ptr<kit::Button>& btnReload() const { return m_reloadButton.button(); }
    const std::shared_ptr<kit::ActivityIndicatorView>& loadingBottom() const { return m_loadingBottom; }
    const std::shared_ptr<kit::RefreshControl>& refreshControl() const { return m_refreshControl; }
    // The loader of the sections and their lists (made at set-up unless a
    // test gave its own first, through useFeed).
    const std::shared_ptr<HomeFeedLoader>& feed() const { return m_feed; }
    void useFeed(std::shared_ptr<HomeFeedLoader> loader) { m_feed = std::move(loader); }
    // The tiles of "menuItem" sections: the settings' categories, else the
    // bundle's, as they were when the screen was made.
    const std::vector<PlaylistItem>& categoryItems() const { return m_categoryItems; }

    HomeViewController();

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void remoteControlReceived(const kit::RemoteControlEvent& event) override;

    void loadHomeData();
    void registerSectionCells();
    void showReloadButton(bool show, bool markStale);
    void btnReload_Clicked();
    // Pushes the match list ("Sports" storyboard) for the section.
    void openScheduleList(const PlaylistItem& section);
    // Now-playing information for the current radio channel: its name and
    // detail with the channel picture (the bundle's "launchicon" when it has
    // none); nothing when the picture cannot be had.
    void updateNowPlayingInfo();

    // Layout.
    int numberOfSections(kit::CollectionView&) override;
    int numberOfItems(kit::CollectionView&, int section) override;
    std::shared_ptr<kit::CollectionViewCell> cellForItem(kit::CollectionView&, kit::IndexPath) override;
    std::shared_ptr<kit::ReusableView> viewForSupplementaryElement(kit::CollectionView&, const std::string& kind,
        kit::IndexPath) override;
    std::optional<kit::Size> sizeForItem(kit::CollectionView&, kit::IndexPath) override;
    std::optional<kit::EdgeInsets> insetForSection(kit::CollectionView&, int section) override;
    std::optional<kit::Size> referenceSizeForHeader(kit::CollectionView&, int section) override;

    // Taps and routes.
    void didSelectItem(kit::CollectionView&, kit::IndexPath) override;
    void didSelectSectionItem(kit::IndexPath path);
    void openSectionItem(const PlaylistItem& item);
    void openDeepLink(const PlaylistItem& item);
    void openMatch(const std::shared_ptr<Match>& match);
    void openSearch();
    void openFavourites();
    void openSoundScreen(const PlaylistItem& item);
    void viewAll(const PlaylistItem& section);
    void playRadioItem(const RadioItem& item);

    // Scrolling.
    void scrollViewDidScroll(kit::ScrollView&) override;
    void scrollViewDidEndDecelerating(kit::ScrollView&) override;
    void scrollViewDidEndDragging(kit::ScrollView&, bool willDecelerate) override;
    // A scroll made by code (the reload button's) ends as a drag does: the title bar snaps.
    void scrollViewDidEndScrollingAnimation(kit::ScrollView&) override;
    bool loadNextPageIfNeeded(kit::ScrollView& scrollView);
    void resizeHeaderOnScroll(kit::ScrollView& scrollView);
    // Sets the title bar's height; its alpha follows.
    void setHeaderHeight(double height);
    // Opens the title bar whole (the reload button, before it scrolls to the top).
    void expandHeader();

private:
    // The loader's reports.
    void feedDidChange() override;
    void feedDidEndPage() override;
    void feedHasNewLiveList() override;
    void feedLoadsDatabaseRadio(bool loading) override;

    DelayedBlocks m_delays; // work delayed for later, dropped with this object
    LoadingCover m_cover; // the loading cover this screen shows
    std::shared_ptr<kit::CollectionView> m_collectionDataView;
    std::shared_ptr<kit::ActivityIndicatorView> m_loadingBottom;
    std::shared_ptr<HeaderView> m_headerView;
    std::shared_ptr<kit::RefreshControl> m_refreshControl;
    std::shared_ptr<HomeFeedLoader> m_feed;
    std::vector<PlaylistItem> m_categoryItems;
    HomeFeedLayout m_layout;
    HomeFeedRouter m_router;
    HomeFeedScroller m_scroller;
    HomeReloadButton m_reloadButton;
    std::shared_ptr<HomeFeedRefresher> m_refresher;
    kit::ObserverToken m_didBecomeActive;
    kit::RequestToken m_artworkLoad;
    std::shared_ptr<kit::View> m_headerArea;
};
