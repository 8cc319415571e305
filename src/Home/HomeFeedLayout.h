// HomeFeedLayout: the home feed's grid, the collection's data source and
// delegate: the shared SectionGrid (category tiles, the ad and link cards,
// the section headers) configured with the feed's own section types: which
// cells each type registers, its items, cells and sizes. It reads the
// feed's sections and lists from the loader it is given, hands the cells
// and headers that call back to the router, a tap to the router and the
// scroll to the scroller; it knows neither the screen nor what a tap opens.
// Main thread only.
#pragma once

#include "Core/PlaylistItem.h"
#include "Core/VideoItem.h"
#include "Home/SectionGrid.h"
#include "kit/ui/CollectionView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class HomeFeedLoader;
class HomeFeedRouter;
class HomeFeedScroller;

class HomeFeedLayout : public SectionGrid {
public:
    // Reuse identifiers of the feed's own section types.
    const std::string newsCellId = "newsItemCell";
    const std::string cellId = "radioItemCell";
    const std::string cellSoundId = "soundItemCell";
    const std::string cellSoundThumbId = "soundThumbItemCell";
    const std::string videoCellId = "videoLiveItemCell";
    const std::string scheduleCellId = "scheduleItemCell";
    const std::string homeScheduleCollectionViewCell = "homeScheduleCollectionViewCell";
    const std::string videoItemCellId = "videoCollectionItemCell";
    const std::string playlistCollectionViewCell = "playlistCollectionViewCell";
    const std::string carouselVideCollectionViewCell = "carouselVideCollectionViewCell";
    const std::string recentChannelCollectionViewCell = "recentChannelCollectionViewCell";
    const std::string channelCollectionViewCell = "channelCollectionViewCell";
    const std::string carouselCellId = "carouselItemCell";
    const std::string highlightCellId = "videoItemCell";
    const std::string roundCellId = "roundTileCell";

    // A sound row's and a round tile's height, in points, fixed when made.
    const double cellSoundHight;
    const double cellRoundHeight;

    // The category tiles: the settings' categories, else the bundle's.
    explicit HomeFeedLayout(std::vector<PlaylistItem> categories);

    // The loader whose sections and lists it shows, the router that hears
    // the taps and the scroller that hears the scroll (both held weakly).
    void useFeed(std::shared_ptr<HomeFeedLoader> feed) { m_feed = std::move(feed); }
    void useRouter(std::weak_ptr<HomeFeedRouter> router) { m_router = std::move(router); }
    void useScroller(std::weak_ptr<HomeFeedScroller> scroller) { m_scroller = std::move(scroller); }

    // Lays the collection out and registers the cells of the feed's sections.
    void setupLayout(kit::CollectionView& collection);
    void registerSectionCells(kit::CollectionView& collection);

    kit::Size categoryCellSize() const { return { cellCategoryWidth, cellCategoryHeight }; }

    void scrollViewDidScroll(kit::ScrollView&) override;
    void scrollViewDidEndDecelerating(kit::ScrollView&) override;
    void scrollViewDidEndDragging(kit::ScrollView&, bool willDecelerate) override;
    // A scroll made by code (the reload button's) ends as a drag does: the title bar snaps.
    void scrollViewDidEndScrollingAnimation(kit::ScrollView&) override;

private:
    const std::vector<PlaylistItem>& sections() const override;
    int rowCount(const PlaylistItem& section, int index) const override;
    std::shared_ptr<kit::CollectionViewCell> rowCell(kit::CollectionView&, kit::IndexPath, const PlaylistItem& section) override;
    kit::Size rowSize(kit::IndexPath, const PlaylistItem& section) const override;
    void didSelectRow(kit::IndexPath, const PlaylistItem& section) override;
    void didSelectCategory(const PlaylistItem& category) override;
    void didSelectDeepLink(const PlaylistItem& section) override;
    bool showsHeader(const PlaylistItem& section) const override;
    bool hasMoreButton(const std::string& type) const override;
    std::shared_ptr<SectionCollectionReusableViewDelegate> headerDelegate() override;
    kit::Size nativeAdSize(const PlaylistItem& section) const override;

    std::shared_ptr<HomeFeedLoader> m_feed;
    std::weak_ptr<HomeFeedRouter> m_router;
    std::weak_ptr<HomeFeedScroller> m_scroller;
};
