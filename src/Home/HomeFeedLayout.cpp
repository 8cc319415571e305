// The home feed's data source and flow layout: items, cells, sizes and
// section headers, each by the type of the section's item.
#include "Core/CMSConfig.h"
#include "Audio/AudioShell.h"
#include "Core/Constant.h"
#include "Home/CarouselVideoCollectionViewCell.h"
#include "Home/ChannelCollectionViewCell.h"
#include "Home/CorouselCollectionViewCell.h"
#include "Home/HomeFeedListener.h"
#include "Home/HomeHandOver.h"
#include "Home/HomeViewController.h"
#include "Home/SingleChannelCollectionViewCell.h"
#include "Home/VideoCarouselCollectionViewCell.h"
#include "Home/VideoCollectionViewCell.h"
#include "Radio/RadioChannelCells.h"
#include "Sounds/SoundCollectionViewCell.h"
#include "Sports/News/NewsCollectionViewCell.h"
#include "Sports/Schedule/HomeScheduleCollectionViewCell.h"
#include "Sports/Schedule/ScheduleCollectionViewCell.h"
#include "Views/CategoryCollectionViewCell.h"
#include "Views/DeepLinkCollectionViewCell.h"
#include "Views/SectionCollectionReusableView.h"
#include "kit/image/NamedImage.h"
#include "kit/services/AdSize.h"

namespace {

constexpr double headerHeight = 35;
constexpr long long headerPriority = 20;

int countOf(size_t size) { return static_cast<int>(size); }

template <typename List>
const typename List::value_type* entry(const List& list, int row)
{
    if (row < 0 || row >= static_cast<int>(list.size()))
        return nullptr;
    return &list[static_cast<size_t>(row)];
}

// The standard banner a note names, at its stored size (the smart banner's is 0 × 0).
std::optional<kit::Size> nativeAdSize(const std::optional<std::string>& note)
{
    if (!note)
        return std::nullopt;
    auto size = kit::AdSize::named(*note);
    if (!size)
        return std::nullopt;
    if (*size == kit::AdSize::fullBanner() || *size == kit::AdSize::largeBanner() || *size == kit::AdSize::banner()
        || *size == kit::AdSize::smartBannerPortrait())
        return size->size;
    return std::nullopt;
}

// The cell under an identifier when it is of the expected class.
template <typename Cell>
std::shared_ptr<Cell> dequeueAs(kit::CollectionView& view, const std::string& identifier, kit::IndexPath path)
{
    return std::dynamic_pointer_cast<Cell>(view.dequeueReusableCell(identifier, path));
}

bool hasMoreButton(const std::string& type)
{
    return type == "carousel" || type == "playlist" || type == "related" || type == "channel" || type == "upnextmatches";
}

} // namespace

const PlaylistItem* HomeViewController::sectionItem(int section) const
{
    if (!feed || section < 0 || section >= static_cast<int>(feed->sections().size()))
        return nullptr;
    return &feed->sections()[static_cast<size_t>(section)];
}

const std::vector<VideoItem>& HomeViewController::videoItems(int section) const
{
    static const std::vector<VideoItem> none;
    if (!feed)
        return none;
    auto page = feed->videoPages.find(static_cast<size_t>(section));
    return page == feed->videoPages.end() ? none : page->second.videos;
}

int HomeViewController::numberOfSections(kit::CollectionView&)
{
    return feed ? static_cast<int>(feed->sections().size()) : 0;
}

int HomeViewController::numberOfItems(kit::CollectionView&, int section)
{
    const PlaylistItem* item = sectionItem(section);
    if (!item)
        return 0;
    const std::string& type = item->type;
    if (type == "banner" || type == "related" || type == "channels" || type == "upnextmatches" || type == "nativeAd"
        || type == "deepLink")
        return 1;
    if (type == "playlist" || type == "channel")
        return countOf(videoItems(section).size());
    if (type == "local" || type == "firebase")
        return countOf(feed->radioItems.size());
    if (type == "sound")
        return countOf(feed->soundItems.size());
    if (type == "live")
        return countOf(feed->liveItems.size());
    if (type == "highlight")
        return countOf(feed->highlightItems.size());
    if (type == "schedule")
        return countOf(feed->scheduleMatches.size());
    if (type == "menuItem")
        return countOf(categoryItems.size());
    if (type == "category")
        return countOf(feed->roundItems.size());
    if (type == "recent")
        return feed->recentPlayedVideo ? 1 : 0;
    if (type == "news")
        return feed->newsItems.empty() ? 0 : 1;
    if (type == "carousel") {
        auto sounds = feed->carouselSectionItems.find(item->key);
        return sounds != feed->carouselSectionItems.end() && !sounds->second.empty() ? 1 : 0;
    }
    // "asset": the photo list is never filled.
    return 0;
}

std::shared_ptr<kit::CollectionViewCell> HomeViewController::cellForItem(kit::CollectionView& view, kit::IndexPath path)
{
    auto plain = [] { return std::make_shared<kit::CollectionViewCell>(); };
    const PlaylistItem* item = sectionItem(path.section);
    if (!item)
        return plain();
    const std::string& type = item->type;
    const int row = path.row;
    auto self = std::static_pointer_cast<HomeViewController>(shared_from_this());

    if (type == "banner") {
        if (auto cell = dequeueAs<VideoCarouselCollectionViewCell>(view, playlistCollectionViewCell, path)) {
            cell->configure(feed->bannerItems);
            return cell;
        }
    } else if (type == "playlist" || type == "channel" || type == "live" || type == "highlight") {
        const auto& list = type == "live" ? feed->liveItems : type == "highlight" ? feed->highlightItems : videoItems(path.section);
        const std::string& identifier = type == "live" ? videoCellId : type == "highlight" ? highlightCellId : videoItemCellId;
        auto video = entry(list, row);
        if (!video)
            return plain();
        if (auto cell = dequeueAs<VideoCollectionViewCell>(view, identifier, path)) {
            cell->configure(*video);
            return cell;
        }
    } else if (type == "related") {
        if (auto cell = dequeueAs<CarouselVideoCollectionViewCell>(view, carouselVideCollectionViewCell, path)) {
            cell->configure(feed->relatedVideoItems);
            return cell;
        }
    } else if (type == "channels") {
        if (auto cell = dequeueAs<ChannelCollectionViewCell>(view, channelCollectionViewCell, path)) {
            cell->delegate = std::weak_ptr<ChannelCollectionViewCellDelegate>(self);
            cell->configure(*item);
            return cell;
        }
    } else if (type == "menuItem") {
        auto category = entry(categoryItems, row);
        if (!category)
            return plain();
        if (auto cell = dequeueAs<CategoryCollectionViewCell>(view, cellCateID, path)) {
            cell->configure(*category);
            return cell;
        }
    } else if (type == "recent") {
        if (auto cell = dequeueAs<SingleChannelCollectionViewCell>(view, recentChannelCollectionViewCell, path)) {
            cell->delegate = std::weak_ptr<SingleChannelCollectionViewCellDelegate>(self);
            cell->configureSection(*item);
            if (feed->recentPlayedVideo)
                cell->configureVideo(*feed->recentPlayedVideo);
            return cell;
        }
    } else if (type == "sound") {
        auto sound = entry(feed->soundItems, row);
        if (!sound)
            return plain();
        const std::string& identifier = sound->channelImageUrl.empty() ? cellSoundId : cellSoundThumbId;
        if (auto cell = dequeueAs<SoundCollectionViewCell>(view, identifier, path)) {
            cell->configure(*sound);
            const auto current = AudioShell::shared().currentChannel();
            if (current && current->channelUrl == sound->channelUrl) {
                const auto highlight = CMSConfig::settings().themeStyle.highlightColor;
                if (auto title = cell->lblTitle.lock(); title && highlight)
                    title->setTextColor(*highlight);
                if (auto play = cell->btnPlay.lock())
                    play->setImage(kit::namedImage("hightVol"));
            }
            cell->delegate = std::weak_ptr<SoundCollectionViewCellDelegate>(self);
            return cell;
        }
    } else if (type == "carousel") {
        const std::string& identifier = item->key.empty() ? carouselCellId : item->key;
        if (auto cell = dequeueAs<CorouselCollectionViewCell>(view, identifier, path)) {
            cell->delegate = std::weak_ptr<CarouselCellDelegate>(self);
            auto sounds = feed->carouselSectionItems.find(item->key);
            if (sounds != feed->carouselSectionItems.end() && !sounds->second.empty())
                cell->setAudioItems(sounds->second, *item);
            return cell;
        }
    } else if (type == "local" || type == "firebase") {
        auto radio = entry(feed->radioItems, row);
        if (!radio)
            return plain();
        if (auto cell = dequeueAs<RadioCollectionViewCell>(view, cellId, path)) {
            cell->configure(*radio);
            return cell;
        }
    } else if (type == "news") {
        auto news = entry(feed->newsItems, row);
        if (!news)
            return plain();
        if (auto cell = dequeueAs<NewsCollectionViewCell>(view, newsCellId, path)) {
            cell->configure(*news);
            return cell;
        }
    } else if (type == "schedule") {
        auto match = entry(feed->scheduleMatches, row);
        if (!match)
            return plain();
        if (auto cell = dequeueAs<ScheduleCollectionViewCell>(view, scheduleCellId, path)) {
            cell->configure(*match);
            return cell;
        }
    } else if (type == "nativeAd") {
        if (auto cell = view.dequeueReusableCell(nativeAdCellID, path)) {
            HomeHandOver::configureNativeAd(*cell, *item);
            return cell;
        }
    } else if (type == "deepLink") {
        if (auto cell = dequeueAs<DeepLinkCollectionViewCell>(view, deepLinkCellId, path)) {
            cell->configure(*item);
            return cell;
        }
    } else if (type == "upnextmatches") {
        if (auto cell = dequeueAs<HomeScheduleCollectionViewCell>(view, homeScheduleCollectionViewCell, path)) {
            cell->scheduleItems() = feed->scheduleMatches;
            cell->scheduleCollectionView()->reloadData();
            cell->delegate = std::weak_ptr<HomeScheduleViewCellDelegate>(self);
            return cell;
        }
    }
    return plain();
}

std::optional<kit::Size> HomeViewController::sizeForItem(kit::CollectionView&, kit::IndexPath path)
{
    const PlaylistItem* item = sectionItem(path.section);
    if (!item)
        return kit::Size { 0, 0 };
    const std::string& type = item->type;
    const double width = screenBounds().width();
    if (type == "banner")
        return kit::Size { width, videoCarouselItemSize().height };
    if (type == "related" || type == "carousel")
        return kit::Size { width, carouselItemSize().height };
    if (type == "playlist" || type == "channel" || type == "live" || type == "highlight" || type == "asset"
        || type == "local" || type == "firebase")
        return kit::Size { cellWidth, cellHeight };
    if (type == "menuItem")
        return kit::Size { cellCategoryWidth, cellCategoryHeight };
    if (type == "recent")
        return kit::Size { cellWidth, channelItemSize().height + 60 };
    if (type == "channels")
        return kit::Size { cellWidth, channelItemSize().height + 70 };
    if (type == "sound") {
        auto sound = entry(feed->soundItems, path.row);
        return kit::Size { cellWidth, sound && !sound->channelImageUrl.empty() ? 75 : cellSoundHight };
    }
    if (type == "category")
        return kit::Size { cellWidth, cellRoundHeight };
    if (type == "news")
        return kit::Size { cellWidth, newsRowHeight() };
    if (type == "schedule" || type == "deepLink" || type == "upnextmatches")
        return kit::Size { cellWidth, 110 };
    if (type == "nativeAd")
        return nativeAdSize(item->note).value_or(kit::Size { cellWidth, cellHeight });
    return kit::Size { 0, 0 };
}

std::optional<kit::EdgeInsets> HomeViewController::insetForSection(kit::CollectionView&, int)
{
    return kit::EdgeInsets { 5, 5, 0, 5 };
}

std::optional<kit::Size> HomeViewController::referenceSizeForHeader(kit::CollectionView&, int section)
{
    const PlaylistItem* item = sectionItem(section);
    if (!item || item->priority < headerPriority || item->icon == "gone")
        return kit::Size { 0, 0 };
    if (item->type == "carousel") {
        auto sounds = feed->carouselSectionItems.find(item->key);
        if (sounds != feed->carouselSectionItems.end() && sounds->second.empty())
            return kit::Size { 0, 0 };
    }
    return kit::Size { screenBounds().width(), headerHeight };
}

std::shared_ptr<kit::ReusableView> HomeViewController::viewForSupplementaryElement(kit::CollectionView& view,
    const std::string& kind, kit::IndexPath path)
{
    auto header = std::dynamic_pointer_cast<SectionCollectionReusableView>(
        view.dequeueReusableSupplementaryView(kind, headerID, path));
    if (!header)
        return std::make_shared<kit::ReusableView>();
    const PlaylistItem* item = sectionItem(path.section);
    if (!item || item->priority < headerPriority) {
        header->setHidden(true);
        return header;
    }
    header->setHidden(false);
    if (auto title = header->lblTitle())
        title->setText(item->title);
    const bool more = hasMoreButton(item->type);
    if (more) {
        header->delegate = listener();
        header->currentSection = *item;
    }
    if (auto button = header->btnMore())
        button->setHidden(!more);
    return header;
}
