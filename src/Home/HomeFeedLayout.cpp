/*
 * Maps the home feed's sections to rows of a collection view. The section's type string selects
 * the nib to register, the number of rows, the cell to fill and its size, so registerSectionCells,
 * rowCount, rowCell and rowSize have to agree on each type and on the cell identifiers. The data
 * is read from m_feed when asked for. Taps are passed to the router and scroll events to the
 * scroller; both are held weakly, and an event is dropped once its receiver is gone.
 */
#include "Home/HomeFeedLayout.h"

#include "Audio/AudioPlaybackModel.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Home/CarouselVideoCollectionViewCell.h"
#include "Home/ChannelCollectionViewCell.h"
#include "Home/CorouselCollectionViewCell.h"
#include "Home/HomeFeedLoader.h"
#include "Home/HomeFeedRouter.h"
#include "Home/HomeFeedScroller.h"
#include "Home/RoundTileCell.h"
#include "Home/SingleChannelCollectionViewCell.h"
#include "Home/VideoCarouselCollectionViewCell.h"
#include "Home/VideoCollectionViewCell.h"
#include "Radio/RadioChannelCells.h"
#include "Sounds/SoundCollectionViewCell.h"
#include "Sports/News/NewsCollectionViewCell.h"
#include "Sports/Schedule/HomeScheduleCollectionViewCell.h"
#include "Sports/Schedule/ScheduleCollectionViewCell.h"
#include "kit/image/NamedImage.h"
#include "kit/services/AdSize.h"

namespace {

int countOf(size_t size) { return static_cast<int>(size); }

// Returns a pointer into the list, or null for a row outside it: with 3 entries, rows 0 to 2 are
// found, while 3 and -1 give null. The pointer is good only as long as the list is not changed.
template <typename List>
const typename List::value_type* entry(const List& list, int row)
{
    if (row < 0 || row >= static_cast<int>(list.size()))
        return nullptr;
    return &list[static_cast<size_t>(row)];
}

// The standard banner a note names, at its stored size (the smart banner's is 0 × 0).
std::optional<kit::Size> namedBannerSize(const std::optional<std::string>& note)
{
    if (!note)
        return std::nullopt;
    auto size = kit::AdSize::named(*note);
    if (!size)
        return std::nullopt;
    // A name AdSize knows but that is none of these four yields no size, so nativeAdSize uses its
    // default.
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

} // namespace

HomeFeedLayout::HomeFeedLayout(std::vector<PlaylistItem> categories)
    : cellSoundHight(isIPad() ? 75 : 50)
    , cellRoundHeight(isIPad() ? 75 : 50)
{
    // Rows are 10 narrower than the screen: a width of 390 gives rows of 380. It is computed once
    // here, not when the screen size changes.
    cellWidth = screenBounds().width() - 10;
    cellHeight = isIPad() ? 150 : 90;
    categoryItems = std::move(categories);
}

void HomeFeedLayout::setupLayout(kit::CollectionView& collection)
{
    applyFlowLayout(collection);
    const auto& bar = CMSConfig::settings().themeStyle.bgColorNavigationBar;
    // Without a bar colour in the theme the background is cleared instead of keeping an earlier
    // one.
    collection.setBackgroundColor(bar ? std::optional(bar->withAlpha(0.9)) : std::nullopt);
}

// The loop covers only the sections present at the time of the call, so the feed's sections must
// be known before it runs. Registering a nib again for a second section of the same type just
// repeats the same pair.
void HomeFeedLayout::registerSectionCells(kit::CollectionView& collection)
{
    registerGridCells(collection);
    for (const auto& section : sections()) {
        const std::string& type = section.type;
        // Each identifier used here must be the one rowCell dequeues for that type. A carousel
        // with a key is registered under that key, which gives it cells of its own; one without a
        // key uses carouselCellId.
        if (type == "banner")
            collection.registerNib(VideoCarouselCollectionViewCell::nibName, playlistCollectionViewCell);
        else if (type == "playlist" || type == "channel")
            collection.registerNib(VideoCollectionViewCell::nibName, videoItemCellId);
        else if (type == "related")
            collection.registerNib(CarouselVideoCollectionViewCell::nibName, carouselVideCollectionViewCell);
        else if (type == "recent")
            collection.registerNib(SingleChannelCollectionViewCell::nibName, recentChannelCollectionViewCell);
        else if (type == "carousel")
            collection.registerNib(CorouselCollectionViewCell::nibName, section.key.empty() ? carouselCellId : section.key);
        else if (type == "highlight")
            collection.registerNib(VideoCollectionViewCell::nibName, highlightCellId);
        else if (type == "channels")
            collection.registerNib(ChannelCollectionViewCell::nibName, channelCollectionViewCell);
        else if (type == "news")
            collection.registerNib(NewsCollectionViewCell::nibName, newsCellId);
        else if (type == "upnextmatches")
            collection.registerNib(HomeScheduleCollectionViewCell::nibName, homeScheduleCollectionViewCell);
        else if (type == "schedule")
            collection.registerNib(ScheduleCollectionViewCell::nibName, scheduleCellId);
        else if (type == "category")
            collection.registerNib(RoundTileCell::nibName, roundCellId);
    }
    // Registered whatever the sections are: the loop has no branch for "local", "firebase",
    // "sound" or "live", whose rows use these identifiers.
    collection.registerNib(RadioCollectionViewCell::nibName, cellId);
    collection.registerNib(SoundCollectionViewCell::nibName, cellSoundId);
    collection.registerNib(SoundCollectionViewCell::thumbNibName, cellSoundThumbId);
    collection.registerNib(VideoCollectionViewCell::nibName, videoCellId);
}

const std::vector<PlaylistItem>& HomeFeedLayout::sections() const
{
    // The function returns a reference, so the empty list must outlive the call; hence the static.
    static const std::vector<PlaylistItem> none;
    return m_feed ? m_feed->sections() : none;
}

// Needs a feed; without one sections() is empty, so there is no section to ask about. Types drawn
// as a strip count as a single row, because one cell holds the whole list. An unknown type has no
// rows.
int HomeFeedLayout::rowCount(const PlaylistItem& section, int index) const
{
    const std::string& type = section.type;
    const auto& lists = m_feed->lists();
    // These keep their row even when their list is empty.
    if (type == "banner" || type == "related" || type == "channels" || type == "upnextmatches")
        return 1;
    // Playlist and channel sections have a list each, found by the section's position in the feed.
    // The types below read one list per kind, so two sections of the same kind show the same
    // entries.
    if (type == "playlist" || type == "channel")
        return countOf(m_feed->sectionVideos(static_cast<size_t>(index)).size());
    if (type == "local" || type == "firebase")
        return countOf(lists.radioItems.size());
    if (type == "sound")
        return countOf(lists.soundItems.size());
    if (type == "live")
        return countOf(lists.liveItems.size());
    if (type == "highlight")
        return countOf(lists.highlightItems.size());
    if (type == "schedule")
        return countOf(lists.scheduleMatches.size());
    if (type == "category")
        return countOf(lists.roundItems.size());
    if (type == "recent")
        return lists.recentPlayedVideo ? 1 : 0;
    // One row however many news items there are, so only the first one is drawn by rowCell.
    if (type == "news")
        return lists.newsItems.empty() ? 0 : 1;
    if (type == "carousel") {
        // A key that is missing and a key with an empty list both give no row; showsHeader tells
        // the two apart.
        auto sounds = lists.carouselSectionItems.find(section.key);
        return sounds != lists.carouselSectionItems.end() && !sounds->second.empty() ? 1 : 0;
    }
    // "asset": the photo list is never filled.
    return 0;
}

// Fills the cell for one row from the same lists rowCount counted. The result is null when the row
// is no longer in its list, when the dequeued cell is of another class, or when the type is
// unknown. Cells that report taps are given the router as a weak delegate.
std::shared_ptr<kit::CollectionViewCell> HomeFeedLayout::rowCell(kit::CollectionView& view, kit::IndexPath path,
    const PlaylistItem& section)
{
    const std::string& type = section.type;
    const int row = path.row;
    const auto& lists = m_feed->lists();
    const auto router = m_router.lock();

    if (type == "banner") {
        if (auto cell = dequeueAs<VideoCarouselCollectionViewCell>(view, playlistCollectionViewCell, path)) {
            cell->configure(lists.bannerItems);
            return cell;
        }
    } else if (type == "playlist" || type == "channel" || type == "live" || type == "highlight") {
        const auto& list = type == "live" ? lists.liveItems
            : type == "highlight"         ? lists.highlightItems
                                          : m_feed->sectionVideos(static_cast<size_t>(path.section));
        // Three identifiers for one cell class, matching registerSectionCells: "highlight" and the
        // playlist types are registered in its loop, "live" after it.
        const std::string& identifier = type == "live" ? videoCellId : type == "highlight" ? highlightCellId : videoItemCellId;
        auto video = entry(list, row);
        if (!video)
            return nullptr;
        if (auto cell = dequeueAs<VideoCollectionViewCell>(view, identifier, path)) {
            cell->configure(*video);
            return cell;
        }
    } else if (type == "related") {
        if (auto cell = dequeueAs<CarouselVideoCollectionViewCell>(view, carouselVideCollectionViewCell, path)) {
            cell->configure(lists.relatedVideoItems);
            return cell;
        }
    } else if (type == "channels") {
        if (auto cell = dequeueAs<ChannelCollectionViewCell>(view, channelCollectionViewCell, path)) {
            cell->delegate = std::weak_ptr<ChannelCollectionViewCellDelegate>(router);
            cell->configure(section);
            return cell;
        }
    } else if (type == "recent") {
        if (auto cell = dequeueAs<SingleChannelCollectionViewCell>(view, recentChannelCollectionViewCell, path)) {
            cell->delegate = std::weak_ptr<SingleChannelCollectionViewCellDelegate>(router);
            cell->configureSection(section);
            // rowCount gives this section a row only when there is a recent video; the check
            // covers the video going away before the cell is drawn.
            if (lists.recentPlayedVideo)
                cell->configureVideo(*lists.recentPlayedVideo);
            return cell;
        }
    } else if (type == "sound") {
        auto sound = entry(lists.soundItems, row);
        if (!sound)
            return nullptr;
        // A sound with a picture uses the thumbnail nib. rowSize makes the same test for the
        // height, so the two must stay in step.
        const std::string& identifier = sound->channelImageUrl.empty() ? cellSoundId : cellSoundThumbId;
        if (auto cell = dequeueAs<SoundCollectionViewCell>(view, identifier, path)) {
            cell->configure(*sound);
            const auto current = AudioPlaybackModel::shared().nowPlaying();
            // Sounds are matched by channelUrl here, unlike the carousel tiles, which compare
            // channelID. The icon changes even when the theme has no highlight colour.
            if (current && current->channelUrl == sound->channelUrl) {
                const auto highlight = CMSConfig::settings().themeStyle.highlightColor;
                if (auto title = cell->lblTitle.lock(); title && highlight)
                    title->setTextColor(*highlight);
                if (auto play = cell->btnPlay.lock())
                    play->setImage(kit::namedImage("hightVol"));
            }
            cell->delegate = std::weak_ptr<SoundCollectionViewCellDelegate>(router);
            return cell;
        }
    } else if (type == "carousel") {
        // Must be the rule registerSectionCells uses. setAudioItems fills the cell only on a later
        // turn of the main queue, so with a shared identifier a reused cell could show another
        // section's sounds until then.
        const std::string& identifier = section.key.empty() ? carouselCellId : section.key;
        if (auto cell = dequeueAs<CorouselCollectionViewCell>(view, identifier, path)) {
            cell->delegate = std::weak_ptr<CarouselCellDelegate>(router);
            auto sounds = lists.carouselSectionItems.find(section.key);
            if (sounds != lists.carouselSectionItems.end() && !sounds->second.empty())
                cell->setAudioItems(sounds->second, section);
            return cell;
        }
    } else if (type == "local" || type == "firebase") {
        auto radio = entry(lists.radioItems, row);
        if (!radio)
            return nullptr;
        if (auto cell = dequeueAs<RadioCollectionViewCell>(view, cellId, path)) {
            cell->configure(*radio);
            return cell;
        }
    } else if (type == "news") {
        auto news = entry(lists.newsItems, row);
        if (!news)
            return nullptr;
        if (auto cell = dequeueAs<NewsCollectionViewCell>(view, newsCellId, path)) {
            cell->configure(*news);
            return cell;
        }
    } else if (type == "schedule") {
        auto match = entry(lists.scheduleMatches, row);
        if (!match)
            return nullptr;
        if (auto cell = dequeueAs<ScheduleCollectionViewCell>(view, scheduleCellId, path)) {
            cell->configure(*match);
            return cell;
        }
    } else if (type == "category") {
        // Each round a tile with its title; a tap opens its matches.
        auto round = entry(lists.roundItems, row);
        if (!round)
            return nullptr;
        if (auto cell = dequeueAs<RoundTileCell>(view, roundCellId, path)) {
            cell->configure(*round);
            return cell;
        }
    } else if (type == "upnextmatches") {
        if (auto cell = dequeueAs<HomeScheduleCollectionViewCell>(view, homeScheduleCollectionViewCell, path)) {
            // scheduleItems() gives write access to the cell's own list, which has to be replaced
            // before the reload reads it. The matches are the same ones a "schedule" section shows
            // as separate rows.
            cell->scheduleItems() = lists.scheduleMatches;
            cell->scheduleCollectionView()->reloadData();
            cell->delegate = std::weak_ptr<HomeScheduleViewCellDelegate>(router);
            return cell;
        }
    }
    return nullptr;
}

// Strips that run edge to edge take the full screen width, the other rows cellWidth. Each type
// that rowCount can give rows to has a size here.
kit::Size HomeFeedLayout::rowSize(kit::IndexPath path, const PlaylistItem& section) const
{
    const std::string& type = section.type;
    const double width = screenBounds().width();
    if (type == "banner")
        return { width, videoCarouselItemSize().height };
    if (type == "related" || type == "carousel")
        return { width, carouselItemSize().height };
    if (type == "playlist" || type == "channel" || type == "live" || type == "highlight" || type == "asset" || type == "local"
        || type == "firebase")
        return { cellWidth, cellHeight };
    if (type == "recent")
        return { cellWidth, channelItemSize().height + 60 };
    // The 70 is the channels cell's own layout: 60 above the strip and 10 more for the strip's
    // height. An item height of 100 gives a row of 170.
    if (type == "channels")
        return { cellWidth, channelItemSize().height + 70 };
    if (type == "sound") {
        auto sound = entry(m_feed->lists().soundItems, path.row);
        // With a picture the row is 75 high; without one it is cellSoundHight, 50 or, on an iPad,
        // 75. A row outside the list gets the height without a picture.
        return { cellWidth, sound && !sound->channelImageUrl.empty() ? 75 : cellSoundHight };
    }
    if (type == "category")
        return { cellWidth, cellRoundHeight };
    if (type == "news")
        return { cellWidth, newsRowHeight() };
    if (type == "schedule" || type == "upnextmatches")
        return { cellWidth, 110 };
    return { 0, 0 };
}

kit::Size HomeFeedLayout::nativeAdSize(const PlaylistItem& section) const
{
    // Only a missing or unaccepted name leads to the ordinary row size. The smart banner's 0 × 0
    // counts as a size and is returned as it is.
    return namedBannerSize(section.note).value_or(kit::Size { cellWidth, cellHeight });
}

bool HomeFeedLayout::showsHeader(const PlaylistItem& section) const
{
    // A carousel whose list came back empty stays without a header.
    if (section.type != "carousel")
        return true;
    const auto& carousels = m_feed->lists().carouselSectionItems;
    auto sounds = carousels.find(section.key);
    // A key with no entry in the map keeps its header, although rowCount gives it no rows.
    return sounds == carousels.end() || !sounds->second.empty();
}

bool HomeFeedLayout::hasMoreButton(const std::string& type) const
{
    // Adds one type to those the base class already gives a button.
    return SectionGrid::hasMoreButton(type) || type == "upnextmatches";
}

// Null once the router is gone, so callers must allow for a header without a delegate.
std::shared_ptr<SectionCollectionReusableViewDelegate> HomeFeedLayout::headerDelegate() { return m_router.lock(); }

void HomeFeedLayout::didSelectRow(kit::IndexPath path, const PlaylistItem& section)
{
    if (auto router = m_router.lock())
        router->didSelectRow(path, section);
}

void HomeFeedLayout::didSelectCategory(const PlaylistItem& category)
{
    if (auto router = m_router.lock())
        router->openSectionItem(category);
}

void HomeFeedLayout::didSelectDeepLink(const PlaylistItem& section)
{
    if (auto router = m_router.lock())
        router->openDeepLink(section);
}

void HomeFeedLayout::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    if (auto scroller = m_scroller.lock())
        scroller->resizeHeaderOnScroll(scrollView);
}

void HomeFeedLayout::scrollViewDidEndDecelerating(kit::ScrollView&)
{
    if (auto scroller = m_scroller.lock())
        scroller->snapHeader();
}

void HomeFeedLayout::scrollViewDidEndDragging(kit::ScrollView&, bool willDecelerate)
{
    // When the list will go on gliding, the snap is left to scrollViewDidEndDecelerating; snapping
    // now would resize the header while scroll events still change it.
    if (auto scroller = m_scroller.lock(); scroller && !willDecelerate)
        scroller->snapHeader();
}

void HomeFeedLayout::scrollViewDidEndScrollingAnimation(kit::ScrollView&)
{
    // Covers scrolls that end as an animation, so the header settles after them as it does after a
    // drag.
    if (auto scroller = m_scroller.lock())
        scroller->snapHeader();
}
