// HomeFeedRouter: what a tap on the home feed opens, owned by the screen:
// the tap table by section type, the route switch by item type, deep links,
// view-all, the match list, sound tiles and the now-playing information of
// a sound played from the feed. It is also the delegate of the views that call back (the
// title bar's search and favourites, the section headers' view all, the
// cells' taps), which may hold it strongly: it holds the collection and the
// host (the screen that pushes, given with the feed) weakly. Screens
// are made by their registered nib or storyboard name (several belong to
// libraries above this one) and pushed on the host's navigation controller.
// Main thread only.
#pragma once

#include "Core/Match.h"
#include "Core/PlaylistItem.h"
#include "Core/RadioItem.h"
#include "Core/VideoItem.h"
#include "Home/CarouselCellDelegate.h"
#include "Home/ChannelCollectionViewCell.h"
#include "Home/SingleChannelCollectionViewCell.h"
#include "Sounds/SoundCollectionViewCellDelegate.h"
#include "Sports/Schedule/HomeScheduleViewCellDelegate.h"
#include "Views/HeaderView.h"
#include "Views/SectionCollectionReusableView.h"
#include "kit/net/RequestToken.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <optional>

class HomeFeedLoader;

class HomeFeedRouter : public headerViewDelegate,
                       public SectionCollectionReusableViewDelegate,
                       public CarouselCellDelegate,
                       public ChannelCollectionViewCellDelegate,
                       public SingleChannelCollectionViewCellDelegate,
                       public HomeScheduleViewCellDelegate,
                       public SoundCollectionViewCellDelegate {
public:
    explicit HomeFeedRouter(std::weak_ptr<kit::CollectionView> collection);

    // The loader whose lists the taps read, and the screen whose navigation
    // controller pushes what a tap opens.
    void useFeed(std::shared_ptr<HomeFeedLoader> feed) { m_feed = std::move(feed); }
    void attachHost(std::weak_ptr<kit::ViewController> host) { m_host = std::move(host); }

    // A tap on a row of a section of the feed's own types.
    void didSelectRow(kit::IndexPath path, const PlaylistItem& section);
    void openSectionItem(const PlaylistItem& item);
    void openDeepLink(const PlaylistItem& item);
    void openMatch(const std::shared_ptr<Match>& match);
    void openSearch();
    void openFavourites();
    void openSoundScreen(const PlaylistItem& item);
    // Pushes the match list ("Sports" storyboard) for the section.
    void openScheduleList(const PlaylistItem& section);
    void viewAll(const PlaylistItem& section);
    void playSoundItem(const RadioItem& item, int index);
    void playRadioItem(const RadioItem& item);
    // Now-playing information for the current radio channel: its name and
    // detail with the channel picture (the bundle's "launchicon" when it has
    // none); nothing when the picture cannot be had.
    void updateNowPlayingInfo();

    // The title bar, the section headers and the cells.
    void didSelectedOnSearch() override { openSearch(); }
    void didSelectedOnFavorite() override { openFavourites(); }
    void didSelectedMoreWithSectionItem(const PlaylistItem& section) override { viewAll(section); }
    void didSelectedViewAllWithSection(const PlaylistItem& section) override { openSoundScreen(section); }
    // A carousel played a sound: the feed reloads so the playing mark follows.
    void didSelectedCellItemWithSoundItem(const RadioItem& item) override;
    void didSelectedChannelItemWithItem(const PlaylistItem& item) override { openSoundScreen(item); }
    void setRecentPlayedVideo(std::optional<VideoItem> video) override;
    void loadHomeData() override;
    void didSelectedScheduleItemWithMatchItem(const std::shared_ptr<Match>& match) override { openMatch(match); }
    void didSelectedPlayWithRadioItem(const RadioItem& item) override { playRadioItem(item); }

private:
    void pushScreen(const std::shared_ptr<kit::ViewController>& screen);
    void reloadCollection();

    std::weak_ptr<kit::ViewController> m_host;
    std::weak_ptr<kit::CollectionView> m_collection;
    std::shared_ptr<HomeFeedLoader> m_feed;
    kit::RequestToken m_artworkLoad;
};
