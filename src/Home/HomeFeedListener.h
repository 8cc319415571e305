// HomeFeedListener: the home feed's delegate for the views that call back:
// the title bar (search, favourites), the section headers (view all) and
// the cells (the carousel's view all and played sound, a channel tile, the
// recent video, a match of the strip, a sound's play button). Those views
// hold their delegates strongly or weakly; this small object stands between
// them and the screen, which it holds weakly, and hands each call to the
// screen's operation. Main thread only.
#pragma once

#include "Home/CarouselCellDelegate.h"
#include "Home/ChannelCollectionViewCell.h"
#include "Home/SingleChannelCollectionViewCell.h"
#include "Sounds/SoundCollectionViewCellDelegate.h"
#include "Sports/Schedule/HomeScheduleViewCellDelegate.h"
#include "Views/HeaderView.h"
#include "Views/SectionCollectionReusableView.h"

#include <memory>

class HomeViewController;

class HomeFeedListener : public headerViewDelegate,
                         public SectionCollectionReusableViewDelegate,
                         public CarouselCellDelegate,
                         public ChannelCollectionViewCellDelegate,
                         public SingleChannelCollectionViewCellDelegate,
                         public HomeScheduleViewCellDelegate,
                         public SoundCollectionViewCellDelegate {
public:
    explicit HomeFeedListener(std::weak_ptr<HomeViewController> screen);

    void didSelectedOnSearch() override;
    void didSelectedOnFavorite() override;
    void didSelectedMoreWithSectionItem(const PlaylistItem& sectionItem) override;
    void didSelectedViewAllWithSection(const PlaylistItem& section) override;
    // A carousel played a sound: the feed reloads so the playing mark follows.
    void didSelectedCellItemWithSoundItem(const RadioItem& item) override;
    void didSelectedChannelItemWithItem(const PlaylistItem& item) override;
    void setRecentPlayedVideo(std::optional<VideoItem> video) override;
    void loadHomeData() override;
    void didSelectedScheduleItemWithMatchItem(const std::shared_ptr<Match>& match) override;
    void didSelectedPlayWithRadioItem(const RadioItem& item) override;

private:
    std::weak_ptr<HomeViewController> m_screen;
};
