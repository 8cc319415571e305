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
// HomeFeedRouter (what a tap opens) and HomeFeedScroller (a further page
// near the end, and the title bar folding with the scroll). Pull to refresh
// and the cells' delegate calls stay here. Main thread only.
#pragma once

#include "Core/DelayedBlocks.h"
#include "Home/CarouselCellDelegate.h"
#include "Home/ChannelCollectionViewCell.h"
#include "Home/HomeFeedLayout.h"
#include "Home/HomeFeedLoader.h"
#include "Home/HomeFeedRouter.h"
#include "Home/HomeFeedScroller.h"
#include "Home/SingleChannelCollectionViewCell.h"
#include "Sounds/SoundCollectionViewCellDelegate.h"
#include "Sports/Schedule/HomeScheduleViewCellDelegate.h"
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

class HeaderView;
class HomeFeedListener;
class YoutubeModel;

class HomeViewController : public kit::ViewController,
                           public kit::CollectionViewDataSource,
                           public kit::CollectionViewDelegate,
                           public kit::RefreshControlDelegate,
                           public CarouselCellDelegate,
                           public ChannelCollectionViewCellDelegate,
                           public SingleChannelCollectionViewCellDelegate,
                           public HomeScheduleViewCellDelegate,
                           public SoundCollectionViewCellDelegate {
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
    std::string newsCellId = "newsItemCell";
    std::string cellId = "radioItemCell";
    std::string cellSoundId = "soundItemCell";
    std::string cellSoundThumbId = "soundThumbItemCell";
    std::string videoCellId = "videoLiveItemCell";
    std::string assetCellId = "assetItemCell";
    std::string cellCateID = "categoryCell";
    std::string headerID = "sectionCollectionReusableView";
    std::string scheduleCellId = "scheduleItemCell";
    std::string nativeAdCellID = "nativeAdCellID";
    std::string deepLinkCellId = "deepLinkCell";
    std::string homeScheduleCollectionViewCell = "homeScheduleCollectionViewCell";
    std::string videoItemCellId = "videoCollectionItemCell";
    std::string playlistCollectionViewCell = "playlistCollectionViewCell";
    std::string carouselVideCollectionViewCell = "carouselVideCollectionViewCell";
    std::string recentChannelCollectionViewCell = "recentChannelCollectionViewCell";
    std::string channelCollectionViewCell = "channelCollectionViewCell";
    std::string carouselCellId = "carouselItemCell";
    std::string highlightCellId = "videoItemCell";

    // Geometry, in points, fixed when the screen is made.
    double cellWidth = 0;
    double cellHeight = 0;
    double cellSoundHight = 0;
    double cellRoundHeight = 0;
    double cellCategoryWidth = 100;
    double cellCategoryHeight = 70;
    static constexpr double padding = 5;
    static constexpr int numberOfColumn = 3;
    static constexpr double maxHeaderHeight = 44;
    static constexpr double minHeaderHeight = 0;
    double previousScrollOffset = 0;
    // The title bar's visible height, between the two bounds above.
    double segmentHeigth = maxHeaderHeight;
    bool isLoadingPaging = false;

    std::shared_ptr<kit::CollectionView> collectionDataView;
    std::shared_ptr<HeaderView> headerView;
    std::shared_ptr<kit::Button> btnReload;
    std::shared_ptr<kit::ActivityIndicatorView> loadingBottom;
    std::shared_ptr<kit::RefreshControl> refreshControl;
    // The loader (made at set-up; tests may give their own first).
    std::shared_ptr<HomeFeedLoader> feed;
    std::shared_ptr<YoutubeModel> videoClient;
    // The tiles of "menuItem" sections: the settings' categories, else the
    // bundle's.
    std::vector<PlaylistItem> categoryItems;

    HomeViewController();

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void remoteControlReceived(const kit::RemoteControlEvent& event) override;

    void loadHomeData() override;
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
    void viewAll(const PlaylistItem& section);
    void playRadioItem(const RadioItem& item);
    void didSelectedViewAllWithSection(const PlaylistItem& section) override;
    void didSelectedCellItemWithSoundItem(const RadioItem& item) override;
    void didSelectedChannelItemWithItem(const PlaylistItem& item) override;
    void didSelectedScheduleItemWithMatchItem(const std::shared_ptr<Match>& match) override;
    void setRecentPlayedVideo(std::optional<VideoItem> video) override;
    void didSelectedPlayWithRadioItem(const RadioItem& item) override;
    void refreshControlDidPull(kit::RefreshControl&, kit::Point offset, double threshold) override;
    void refreshControlDidStartLoading(kit::RefreshControl&, kit::OnceCallback<void()> completion) override;
    void refreshControlDidReset(kit::RefreshControl&) override;

    // Scrolling.
    void scrollViewDidScroll(kit::ScrollView&) override;
    void scrollViewDidEndDecelerating(kit::ScrollView&) override;
    void scrollViewDidEndDragging(kit::ScrollView&, bool willDecelerate) override;
    bool loadNextPageIfNeeded(kit::ScrollView& scrollView);
    void resizeHeaderOnScroll(kit::ScrollView& scrollView);
    void setHeaderHeight(double height);

    // The title bar's and the section headers' delegate, made on first use.
    const std::shared_ptr<HomeFeedListener>& listener();

private:
    DelayedBlocks m_delays; // work delayed for later, dropped with this object
    LoadingCover m_cover; // the loading cover this screen shows
    HomeFeedLayout m_layout;
    HomeFeedRouter m_router;
    HomeFeedScroller m_scroller;
    // The owned delegate of the title bar and the section headers.
    std::shared_ptr<HomeFeedListener> m_listener;
    kit::ObserverToken m_didBecomeActive;
    kit::RequestToken m_artworkLoad;
    std::shared_ptr<kit::View> m_headerArea;
};
