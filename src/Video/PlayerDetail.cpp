// The player's detail table: sections from the settings, the info, control,
// video and photo-library rows, taps, and the favourite switch.
#include "Video/PlayerViewController.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/CoreDataModel.h"
#include "Core/IdMarks.h"
#include "Video/AssetItemViewCell.h"
#include "Video/PlayerDetailNibs.h"
#include "Video/VideoActions.h"
#include "Video/VideoControlPlayerViewCell.h"
#include "Video/VideoRowCell.h"

namespace {

// Given to both edges of each section, so neighbouring sections sit almost flush: header and
// footer together take 0.2 points.
constexpr double sectionEdgeHeight = 0.1;

// Builds a new view on each call. The width is read at that moment, so a view that is kept does
// not follow a later change of the screen's width.
std::shared_ptr<kit::View> onePointView()
{
    return std::make_shared<kit::View>(kit::Rect { 0, 0, screenBounds().width(), 1 });
}

// Compares the optionals themselves: two absent ids count as equal, while an absent id and an
// empty string do not.
bool sameId(const std::optional<std::string>& a, const std::optional<std::string>& b) { return a == b; }

} // namespace

// The list is copied from the settings on the first call and then reused, so the section count,
// row counts, heights and cells all work from the same list even if the settings change in
// between.
const std::vector<PlaylistItem>& PlayerViewController::videoRelatedSections()
{
    if (!m_videoRelatedSections)
        m_videoRelatedSections = CMSConfig::settings().videoRelatedSections;
    return *m_videoRelatedSections;
}

// Made on first use and kept, so the bar that videoInfoDidTapChannel moves is the same one that
// callers got here.
const std::shared_ptr<VideoSegmentView>& PlayerViewController::videoSegmentView()
{
    if (!m_videoSegmentView)
        m_videoSegmentView = std::make_shared<VideoSegmentView>();
    return m_videoSegmentView;
}

// One kept view, unlike the section headers and footers, which get a new one per call.
const std::shared_ptr<kit::View>& PlayerViewController::emptyView()
{
    if (!m_emptyView)
        m_emptyView = onePointView();
    return m_emptyView;
}

void PlayerViewController::reloadDetail()
{
    if (auto table = tblVideoDetail())
        table->reloadData();
}

// An index outside the list gives an empty string. The callers find no match for it and fall
// through to their defaults: no rows, height 0, a plain cell.
std::string PlayerViewController::sectionType(int section)
{
    const auto& sections = videoRelatedSections();
    // The signed comparison has to come before the cast below: -1 turned into size_t would be a
    // huge index. With 5 sections, 0 to 4 pass.
    if (section < 0 || section >= static_cast<int>(sections.size()))
        return {};
    return sections[static_cast<size_t>(section)].type;
}

int PlayerViewController::numberOfSections(kit::TableView&) { return static_cast<int>(videoRelatedSections().size()); }

// The playlist and related sections both list videoItems; the playlist section does so only while
// the chosen segment is of type "related". With 12 videos and a "channel" segment chosen, playlist
// has 0 rows and related has 12.
int PlayerViewController::numberOfRows(kit::TableView&, int section)
{
    std::string type = sectionType(section);
    if (type == "videoInfo" || type == "control")
        return 1;
    if (type == "playlist")
        return currentVideoSegmentItem && currentVideoSegmentItem->type == "related" ? static_cast<int>(videoItems.size()) : 0;
    if (type == "related")
        return static_cast<int>(videoItems.size());
    if (type == "asset")
        return static_cast<int>(assetItems.size());
    return 0;
}

// The three list sections share one row height. A type not named here gets 0, in step with its row
// count of 0.
std::optional<double> PlayerViewController::heightForRow(kit::TableView&, kit::IndexPath path)
{
    std::string type = sectionType(path.section);
    if (type == "videoInfo")
        return 100;
    if (type == "control")
        return 90;
    if (type == "playlist" || type == "related" || type == "asset")
        return videoRowHeight();
    return 0;
}

std::optional<double> PlayerViewController::heightForHeader(kit::TableView&, int) { return sectionEdgeHeight; }
std::optional<double> PlayerViewController::heightForFooter(kit::TableView&, int) { return sectionEdgeHeight; }
// A view of its own per place: one view cannot sit in several places.
std::shared_ptr<kit::View> PlayerViewController::viewForHeader(kit::TableView&, int) { return onePointView(); }
std::shared_ptr<kit::View> PlayerViewController::viewForFooter(kit::TableView&, int) { return onePointView(); }

// Never returns null: it tries the reuse queue, then registers the nib and asks again, and at last
// makes a plain cell. Since the plain cell is possible, callers cast the result and check it
// before filling it. Type "control" gives the identifier "controlvideoCell".
std::shared_ptr<kit::TableViewCell> PlayerViewController::dequeueCell(kit::TableView& table, const std::string& type, const std::string& nib)
{
    const std::string identifier = type + "videoCell";
    auto cell = table.dequeueReusableCell(identifier);
    // The nib is registered only after a first miss, so later requests are served by the lookup
    // above. An empty nib name skips this step.
    if (!cell && !nib.empty()) {
        registerPlayerDetailNibs();
        table.registerNib(nib, identifier);
        cell = table.dequeueReusableCell(identifier);
    }
    if (!cell)
        cell = std::make_shared<kit::TableViewCell>(kit::TableViewCell::Style::Default, identifier);
    return cell;
}

// The section always counts one row, so a cell is needed even when nothing is playing; that case
// gets a bare "emptycell". A local video gets the header cell, and other videos get the info cell.
std::shared_ptr<kit::TableViewCell> PlayerViewController::infoCell(kit::TableView& table)
{
    if (!currentItem)
        return std::make_shared<kit::TableViewCell>(kit::TableViewCell::Style::Default, "emptycell");
    auto self = sharedAs<PlayerViewController>();
    // The two kinds use different identifiers, "videoInfolocalvideoCell" and "videoInfovideoCell",
    // so a reused cell of one kind is not handed out for the other.
    if (currentItem->videoType == "local") {
        auto cell = dequeueCell(table, "videoInfolocal", VideoHeaderViewCell::nibName);
        if (auto header = std::dynamic_pointer_cast<VideoHeaderViewCell>(cell)) {
            header->delegate = self;
            header->isFavoritedVideo = isFavoritesVideo;
            if (auto title = header->lblVideoTitle.lock())
                title->setText(currentItem->videoTitle.value_or(""));
            header->setFavorite(isFavoritesVideo);
        }
        return cell;
    }
    auto cell = dequeueCell(table, "videoInfo", VideoInfoViewCell::nibName);
    auto info = std::dynamic_pointer_cast<VideoInfoViewCell>(cell);
    // The plain fallback cell ends up here and is returned as it is.
    if (!info)
        return cell;
    m_videoInfoHeader = info;
    info->delegate = self;
    info->configure(*currentItem, isFavoritesVideo);
    // The row can be built before the channel is known; it is then shown without one until it is
    // built again.
    if (currentChannelItem)
        info->showChannel(*currentChannelItem);
    // An unset flag counts as not downloading.
    if (m_isDownloading.value_or(false))
        info->showLoading(true);
    return cell;
}

std::shared_ptr<kit::TableViewCell> PlayerViewController::cellForRow(kit::TableView& table, kit::IndexPath path)
{
    std::string type = sectionType(path.section);
    // A negative row becomes 0 before the cast, which would otherwise wrap it to a very large
    // number.
    const size_t row = static_cast<size_t>(std::max(0, path.row));
    if (type == "videoInfo")
        return infoCell(table);
    if (type == "control") {
        auto cell = dequeueCell(table, type, VideoControlPlayerViewCell::nibName);
        if (auto control = std::dynamic_pointer_cast<VideoControlPlayerViewCell>(cell))
            control->refreshModes();
        cell->selectionStyle = kit::TableViewCell::SelectionStyle::None;
        return cell;
    }
    if (type == "playlist" || type == "related") {
        // Both sections show the same items with different nibs; the type in the identifier keeps
        // their cells in separate reuse queues.
        auto cell = dequeueCell(table, type, type == "playlist" ? "VideoViewCell" : "VideoItemViewCell");
        auto videoRow = std::dynamic_pointer_cast<VideoRowCell>(cell);
        // A row beyond the list, as when the list has shrunk since the table counted it, returns
        // the cell unfilled instead of reading past the end.
        if (!videoRow || row >= videoItems.size())
            return cell;
        const VideoItem& item = videoItems[row];
        videoRow->configure(item);
        if (isShouldShowMore)
            videoRow->setShowMore(true);
        // Marks the row of the video playing. Without a highlight colour in the settings the clear
        // colour is used.
        if (currentItem && sameId(item.videoId, currentItem->videoId))
            videoRow->showHighlight(CMSConfig::settings().themeStyle.highlightColor.value_or(kit::Color::clear()));
        return cell;
    }
    if (type == "asset") {
        auto cell = dequeueCell(table, type, AssetItemViewCell::nibName);
        auto assetRow = std::dynamic_pointer_cast<AssetItemViewCell>(cell);
        if (assetRow && row < assetItems.size()) {
            const auto& asset = assetItems[row];
            assetRow->setAsset(asset);
            // A photo-library video is recognised by its localIdentifier standing as the current
            // item's videoId. An absent id matches no asset.
            bool playing = currentItem && currentItem->videoId == asset.localIdentifier;
            // Set both ways, because a reused cell may still carry the state of the asset it
            // showed before.
            if (auto highlight = assetRow->highlightView.lock())
                highlight->setHidden(!playing);
        }
        cell->selectionStyle = kit::TableViewCell::SelectionStyle::None;
        return cell;
    }
    // For a type without a branch above; the empty nib name leads dequeueCell to a reused or plain
    // cell.
    return dequeueCell(table, type, {});
}

void PlayerViewController::didSelectRow(kit::TableView&, kit::IndexPath path)
{
    // The settings' own list, as the taps always read it.
    const auto& sections = CMSConfig::settings().videoRelatedSections;
    // All three checks precede the casts to size_t below, so no negative number reaches them.
    if (path.section < 0 || path.section >= static_cast<int>(sections.size()) || path.row < 0)
        return;
    const std::string& type = sections[static_cast<size_t>(path.section)].type;
    const size_t row = static_cast<size_t>(path.row);
    if (type == "playlist" || type == "related") {
        if (row >= videoItems.size())
            return;
        // A copy, so the item stays whole if playing it changes the list it came from.
        VideoItem item = videoItems[row];
        playVideoItem(item);
        AnaEvent::logEvent(type == "playlist" ? VideoActions::detailRelatedClicked : VideoActions::detailPlaylistClicked);
        return;
    }
    if (type == "asset" && row < assetItems.size()) {
        // The index is stored before the fetch begins, so it already names the tapped asset while
        // the fetch runs.
        currentAssetVideoIndex = path.row;
        fetchAsset(row);
        AnaEvent::logEvent(VideoActions::detailAssetClicked);
    }
}

// Keeps three things in step: the stored favourite record, the id's mark in IdMarks, and
// isFavoritesVideo, from which the info row is drawn. An early return changes none of them.
// `source` is saved as the record's videoNote.
void PlayerViewController::favouriteVideo(bool isFavourite, const std::string& source)
{
    // Without a current item, or one without an id, there is nothing to key the mark by.
    if (!currentItem || !currentItem->videoId || currentItem->videoId->empty())
        return;
    const std::string id = *currentItem->videoId;
    if (isFavourite) {
        RecentVideoItem record;
        record.videoTitle = currentItem->videoTitle.value_or("");
        record.thumbnail = currentItem->videoThumbnail.value_or("");
        record.videoId = id;
        record.date = kit::Date::now();
        record.type = "favorite";
        record.videoNote = source;
        CoreDataModel::shared().addFavouriteVideo(record, VideoLocalKind::favorite);
        IdMarks::setText(id, "1");
    } else {
        CoreDataModel::shared().removeFavouriteVideo(id, VideoLocalKind::favorite);
        IdMarks::remove(id);
    }
    isFavoritesVideo = isFavourite;
}

// The detail rows' delegates.

void PlayerViewController::didSelectedSegmentItemWithItem(const PlaylistItem& item)
{
    // The segment is stored first, as numberOfRows reads its type to decide whether the playlist
    // section lists the loaded videos.
    currentVideoSegmentItem = item;
    loadRelatedVideos();
}

void PlayerViewController::videoInfoDidChangeFavorite(bool isFavorite) { favouriteVideo(isFavorite, "video"); }

void PlayerViewController::videoHeaderDidChangeFavorite(bool isFavorite) { favouriteVideo(isFavorite, "local"); }

void PlayerViewController::videoInfoDidTapChannel()
{
    // The first segment of type "channel" is taken and the search ends there; without one nothing
    // changes.
    const auto& segments = CMSConfig::settings().videoSengmentItems;
    for (size_t index = 0; index < segments.size(); ++index) {
        if (segments[index].type != "channel")
            continue;
        // Set here directly, so the choice holds at index 0 too, where the bar is not asked to
        // move. A channel segment at index 2 leads to selectIndex(2).
        currentVideoSegmentItem = segments[index];
        if (index > 0)
            videoSegmentView()->selectIndex(static_cast<int>(index));
        return;
    }
}

void PlayerViewController::videoHeaderDidTapGetFrame() { }
