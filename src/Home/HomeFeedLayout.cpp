#include "Core/CMSConfig.h"
#include "Audio/AudioPlaybackModel.h"
#include "Core/Constant.h"
#include "Home/CarouselVideoCollectionViewCell.h"
#include "Home/ChannelCollectionViewCell.h"
#include "Home/CorouselCollectionViewCell.h"
#include "Home/HomeFeedListener.h"
#include "Home/HomeHandOver.h"
#include "Home/HomeFeedLayout.h"
#include "Home/HomeViewController.h"
#include "Home/RoundTileCell.h"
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
#include "kit/ui/CollectionViewFlowLayout.h"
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

HomeFeedLayout::HomeFeedLayout(HomeViewController& screen)
    : m_screen(screen)
{
}

void HomeFeedLayout::setupLayout()
{
    auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
    layout->scrollDirection = kit::CollectionViewFlowLayout::ScrollDirection::Vertical;
    layout->minimumInteritemSpacing = 0;
    layout->minimumLineSpacing = 5;
    layout->sectionInset = { 5, 0, 0, 5 };
    layout->headerReferenceSize = { screenBounds().width(), 90 };
    m_screen.collectionDataView()->setLayout(layout);
    const auto& bar = CMSConfig::settings().themeStyle.bgColorNavigationBar;
    m_screen.view()->setBackgroundColor(bar);
    m_screen.collectionDataView()->setBackgroundColor(bar ? std::optional(bar->withAlpha(0.9)) : std::nullopt);
}

void HomeFeedLayout::registerSectionCells()
{
    for (const auto& section : m_screen.feed()->sections()) {
        const std::string& type = section.type;
        if (type == "banner")
            m_screen.collectionDataView()->registerNib(VideoCarouselCollectionViewCell::nibName, m_screen.playlistCollectionViewCell);
        else if (type == "playlist" || type == "channel")
            m_screen.collectionDataView()->registerNib(VideoCollectionViewCell::nibName, m_screen.videoItemCellId);
        else if (type == "related")
            m_screen.collectionDataView()->registerNib(CarouselVideoCollectionViewCell::nibName, m_screen.carouselVideCollectionViewCell);
        else if (type == "recent")
            m_screen.collectionDataView()->registerNib(SingleChannelCollectionViewCell::nibName, m_screen.recentChannelCollectionViewCell);
        else if (type == "carousel")
            m_screen.collectionDataView()->registerNib(CorouselCollectionViewCell::nibName, section.key.empty() ? m_screen.carouselCellId : section.key);
        else if (type == "highlight")
            m_screen.collectionDataView()->registerNib(VideoCollectionViewCell::nibName, m_screen.highlightCellId);
        else if (type == "channels")
            m_screen.collectionDataView()->registerNib(ChannelCollectionViewCell::nibName, m_screen.channelCollectionViewCell);
        else if (type == "news")
            m_screen.collectionDataView()->registerNib(NewsCollectionViewCell::nibName, m_screen.newsCellId);
        else if (type == "upnextmatches")
            m_screen.collectionDataView()->registerNib(HomeScheduleCollectionViewCell::nibName, m_screen.homeScheduleCollectionViewCell);
        else if (type == "schedule")
            m_screen.collectionDataView()->registerNib(ScheduleCollectionViewCell::nibName, m_screen.scheduleCellId);
        else if (type == "menuItem") {
            m_screen.collectionDataView()->registerNib(CategoryCollectionViewCell::nibName, m_screen.cellCateID);
            const double width = screenBounds().width() / HomeViewController::numberOfColumn - HomeViewController::padding;
            m_categoryCellSize = { width, isIPad() ? 150 : width - 6 * HomeViewController::padding };
        } else if (type == "nativeAd")
            m_screen.collectionDataView()->registerNib(HomeHandOver::nativeAdNibName, m_screen.nativeAdCellID);
        else if (type == "deepLink")
            m_screen.collectionDataView()->registerNib(DeepLinkCollectionViewCell::nibName, m_screen.deepLinkCellId);
        else if (type == "category")
            m_screen.collectionDataView()->registerNib(RoundTileCell::nibName, m_screen.roundCellId);
    }
    m_screen.collectionDataView()->registerNib(RadioCollectionViewCell::nibName, m_screen.cellId);
    m_screen.collectionDataView()->registerNib(SoundCollectionViewCell::nibName, m_screen.cellSoundId);
    m_screen.collectionDataView()->registerNib(SoundCollectionViewCell::thumbNibName, m_screen.cellSoundThumbId);
    m_screen.collectionDataView()->registerNib(VideoCollectionViewCell::nibName, m_screen.videoCellId);
    m_screen.collectionDataView()->registerSupplementaryNib(
        SectionCollectionReusableView::nibName, kit::CollectionViewFlowLayout::elementKindSectionHeader, m_screen.headerID);
}

const std::shared_ptr<HomeFeedListener>& HomeFeedLayout::listener()
{
    if (!m_listener)
        m_listener = std::make_shared<HomeFeedListener>(std::static_pointer_cast<HomeViewController>(m_screen.shared_from_this()));
    return m_listener;
}

const PlaylistItem* HomeFeedLayout::sectionItem(int section) const
{
    if (!m_screen.feed() || section < 0 || section >= static_cast<int>(m_screen.feed()->sections().size()))
        return nullptr;
    return &m_screen.feed()->sections()[static_cast<size_t>(section)];
}

const std::vector<VideoItem>& HomeFeedLayout::videoItems(int section) const
{
    static const std::vector<VideoItem> none;
    if (!m_screen.feed())
        return none;
    auto page = m_screen.feed()->lists().videoPages.find(static_cast<size_t>(section));
    return page == m_screen.feed()->lists().videoPages.end() ? none : page->second.videos;
}

int HomeFeedLayout::numberOfSections() const
{
    return m_screen.feed() ? static_cast<int>(m_screen.feed()->sections().size()) : 0;
}

int HomeFeedLayout::numberOfItems(int section) const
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
        return countOf(m_screen.feed()->lists().radioItems.size());
    if (type == "sound")
        return countOf(m_screen.feed()->lists().soundItems.size());
    if (type == "live")
        return countOf(m_screen.feed()->lists().liveItems.size());
    if (type == "highlight")
        return countOf(m_screen.feed()->lists().highlightItems.size());
    if (type == "schedule")
        return countOf(m_screen.feed()->lists().scheduleMatches.size());
    if (type == "menuItem")
        return countOf(m_screen.categoryItems().size());
    if (type == "category")
        return countOf(m_screen.feed()->lists().roundItems.size());
    if (type == "recent")
        return m_screen.feed()->lists().recentPlayedVideo ? 1 : 0;
    if (type == "news")
        return m_screen.feed()->lists().newsItems.empty() ? 0 : 1;
    if (type == "carousel") {
        auto sounds = m_screen.feed()->lists().carouselSectionItems.find(item->key);
        return sounds != m_screen.feed()->lists().carouselSectionItems.end() && !sounds->second.empty() ? 1 : 0;
    }
    // "asset": the photo list is never filled.
    return 0;
}

std::shared_ptr<kit::CollectionViewCell> HomeFeedLayout::cellForItem(kit::CollectionView& view, kit::IndexPath path)
{
    auto plain = [] { return std::make_shared<kit::CollectionViewCell>(); };
    const PlaylistItem* item = sectionItem(path.section);
    if (!item)
        return plain();
    const std::string& type = item->type;
    const int row = path.row;
    const auto& self = listener();

    if (type == "banner") {
        if (auto cell = dequeueAs<VideoCarouselCollectionViewCell>(view, m_screen.playlistCollectionViewCell, path)) {
            cell->configure(m_screen.feed()->lists().bannerItems);
            return cell;
        }
    } else if (type == "playlist" || type == "channel" || type == "live" || type == "highlight") {
        const auto& list = type == "live" ? m_screen.feed()->lists().liveItems : type == "highlight" ? m_screen.feed()->lists().highlightItems : videoItems(path.section);
        const std::string& identifier = type == "live" ? m_screen.videoCellId : type == "highlight" ? m_screen.highlightCellId : m_screen.videoItemCellId;
        auto video = entry(list, row);
        if (!video)
            return plain();
        if (auto cell = dequeueAs<VideoCollectionViewCell>(view, identifier, path)) {
            cell->configure(*video);
            return cell;
        }
    } else if (type == "related") {
        if (auto cell = dequeueAs<CarouselVideoCollectionViewCell>(view, m_screen.carouselVideCollectionViewCell, path)) {
            cell->configure(m_screen.feed()->lists().relatedVideoItems);
            return cell;
        }
    } else if (type == "channels") {
        if (auto cell = dequeueAs<ChannelCollectionViewCell>(view, m_screen.channelCollectionViewCell, path)) {
            cell->delegate = std::weak_ptr<ChannelCollectionViewCellDelegate>(self);
            cell->configure(*item);
            return cell;
        }
    } else if (type == "menuItem") {
        auto category = entry(m_screen.categoryItems(), row);
        if (!category)
            return plain();
        if (auto cell = dequeueAs<CategoryCollectionViewCell>(view, m_screen.cellCateID, path)) {
            cell->configure(*category);
            return cell;
        }
    } else if (type == "recent") {
        if (auto cell = dequeueAs<SingleChannelCollectionViewCell>(view, m_screen.recentChannelCollectionViewCell, path)) {
            cell->delegate = std::weak_ptr<SingleChannelCollectionViewCellDelegate>(self);
            cell->configureSection(*item);
            if (m_screen.feed()->lists().recentPlayedVideo)
                cell->configureVideo(*m_screen.feed()->lists().recentPlayedVideo);
            return cell;
        }
    } else if (type == "sound") {
        auto sound = entry(m_screen.feed()->lists().soundItems, row);
        if (!sound)
            return plain();
        const std::string& identifier = sound->channelImageUrl.empty() ? m_screen.cellSoundId : m_screen.cellSoundThumbId;
        if (auto cell = dequeueAs<SoundCollectionViewCell>(view, identifier, path)) {
            cell->configure(*sound);
            const auto current = AudioPlaybackModel::shared().nowPlaying();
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
        const std::string& identifier = item->key.empty() ? m_screen.carouselCellId : item->key;
        if (auto cell = dequeueAs<CorouselCollectionViewCell>(view, identifier, path)) {
            cell->delegate = std::weak_ptr<CarouselCellDelegate>(self);
            auto sounds = m_screen.feed()->lists().carouselSectionItems.find(item->key);
            if (sounds != m_screen.feed()->lists().carouselSectionItems.end() && !sounds->second.empty())
                cell->setAudioItems(sounds->second, *item);
            return cell;
        }
    } else if (type == "local" || type == "firebase") {
        auto radio = entry(m_screen.feed()->lists().radioItems, row);
        if (!radio)
            return plain();
        if (auto cell = dequeueAs<RadioCollectionViewCell>(view, m_screen.cellId, path)) {
            cell->configure(*radio);
            return cell;
        }
    } else if (type == "news") {
        auto news = entry(m_screen.feed()->lists().newsItems, row);
        if (!news)
            return plain();
        if (auto cell = dequeueAs<NewsCollectionViewCell>(view, m_screen.newsCellId, path)) {
            cell->configure(*news);
            return cell;
        }
    } else if (type == "schedule") {
        auto match = entry(m_screen.feed()->lists().scheduleMatches, row);
        if (!match)
            return plain();
        if (auto cell = dequeueAs<ScheduleCollectionViewCell>(view, m_screen.scheduleCellId, path)) {
            cell->configure(*match);
            return cell;
        }
    } else if (type == "nativeAd") {
        if (auto cell = view.dequeueReusableCell(m_screen.nativeAdCellID, path)) {
            HomeHandOver::configureNativeAd(*cell, *item);
            return cell;
        }
    } else if (type == "deepLink") {
        if (auto cell = dequeueAs<DeepLinkCollectionViewCell>(view, m_screen.deepLinkCellId, path)) {
            cell->configure(*item);
            return cell;
        }
    } else if (type == "category") {
        // Each round a tile with its title; a tap opens its matches.
        auto round = entry(m_screen.feed()->lists().roundItems, row);
        if (!round)
            return plain();
        if (auto cell = dequeueAs<RoundTileCell>(view, m_screen.roundCellId, path)) {
            cell->configure(*round);
            return cell;
        }
    } else if (type == "upnextmatches") {
        if (auto cell = dequeueAs<HomeScheduleCollectionViewCell>(view, m_screen.homeScheduleCollectionViewCell, path)) {
            cell->scheduleItems() = m_screen.feed()->lists().scheduleMatches;
            cell->scheduleCollectionView()->reloadData();
            cell->delegate = std::weak_ptr<HomeScheduleViewCellDelegate>(self);
            return cell;
        }
    }
    return plain();
}

std::optional<kit::Size> HomeFeedLayout::sizeForItem(kit::IndexPath path) const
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
        return kit::Size { m_screen.cellWidth, m_screen.cellHeight };
    if (type == "menuItem")
        return kit::Size { m_categoryCellSize.width, m_categoryCellSize.height };
    if (type == "recent")
        return kit::Size { m_screen.cellWidth, channelItemSize().height + 60 };
    if (type == "channels")
        return kit::Size { m_screen.cellWidth, channelItemSize().height + 70 };
    if (type == "sound") {
        auto sound = entry(m_screen.feed()->lists().soundItems, path.row);
        return kit::Size { m_screen.cellWidth, sound && !sound->channelImageUrl.empty() ? 75 : m_screen.cellSoundHight };
    }
    if (type == "category")
        return kit::Size { m_screen.cellWidth, m_screen.cellRoundHeight };
    if (type == "news")
        return kit::Size { m_screen.cellWidth, newsRowHeight() };
    if (type == "schedule" || type == "deepLink" || type == "upnextmatches")
        return kit::Size { m_screen.cellWidth, 110 };
    if (type == "nativeAd")
        return nativeAdSize(item->note).value_or(kit::Size { m_screen.cellWidth, m_screen.cellHeight });
    return kit::Size { 0, 0 };
}

std::optional<kit::Size> HomeFeedLayout::referenceSizeForHeader(int section) const
{
    const PlaylistItem* item = sectionItem(section);
    if (!item || item->priority < headerPriority || item->icon == "gone")
        return kit::Size { 0, 0 };
    if (item->type == "carousel") {
        auto sounds = m_screen.feed()->lists().carouselSectionItems.find(item->key);
        if (sounds != m_screen.feed()->lists().carouselSectionItems.end() && sounds->second.empty())
            return kit::Size { 0, 0 };
    }
    return kit::Size { screenBounds().width(), headerHeight };
}

std::shared_ptr<kit::ReusableView> HomeFeedLayout::viewForSupplementaryElement(kit::CollectionView& view,
    const std::string& kind, kit::IndexPath path)
{
    auto header = std::dynamic_pointer_cast<SectionCollectionReusableView>(
        view.dequeueReusableSupplementaryView(kind, m_screen.headerID, path));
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
        header->setDelegate(listener());
        header->setCurrentSection(*item);
    }
    if (auto button = header->btnMore())
        button->setHidden(!more);
    return header;
}
