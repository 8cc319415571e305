/*
 * Answers the table's questions about sections, rows, heights and cells, and turns taps into calls
 * on the delegate. The type string of a section decides each answer, while the content is read
 * afresh from the rows source, so a change in the data shows only after reloadDetail. Both the
 * source and the delegate are held weakly and locked for each use; when one is gone, lists are
 * empty and taps do nothing. The favourite and show-more marks are kept here and must be set
 * before the rows are built.
 */
#include "Video/PlayerDetailTable.h"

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

// Shared by headers and footers, which keeps the gap between two sections at 0.2 points.
constexpr double detailSectionEdgeHeight = 0.1;

// Returns a separate view on each call, as wide as the screen is at that moment.
std::shared_ptr<kit::View> detailOnePointView()
{
    return std::make_shared<kit::View>(kit::Rect { 0, 0, screenBounds().width(), 1 });
}

// Plain optional comparison: absent equals absent, but absent does not equal an empty string.
bool sameDetailId(const std::optional<std::string>& a, const std::optional<std::string>& b) { return a == b; }

} // namespace

// The screen owns both this table and what its rows show; without it the table is empty.
const std::optional<VideoItem>& PlayerDetailTable::playingItem() const
{
    // The static empty value lets the method return a reference even when the source is gone.
    // Otherwise the reference points into the source's own data, so it must not be kept across a
    // call that may replace that data.
    static const std::optional<VideoItem> none;
    auto source = rows.lock();
    return source ? source->detailItem() : none;
}

const std::vector<VideoItem>& PlayerDetailTable::videoItems() const
{
    // The same fallback as in playingItem: with no source the size is 0, so the list sections have
    // no rows.
    static const std::vector<VideoItem> none;
    auto source = rows.lock();
    return source ? source->detailVideoItems() : none;
}

const std::vector<kit::PhotoAsset>& PlayerDetailTable::assetItems() const
{
    static const std::vector<kit::PhotoAsset> none;
    auto source = rows.lock();
    return source ? source->detailAssetItems() : none;
}

// The copy made on the first call fixes the order and number of sections for this object's life;
// nothing here resets it.
const std::vector<PlaylistItem>& PlayerDetailTable::videoRelatedSections()
{
    if (!m_videoRelatedSections)
        m_videoRelatedSections = CMSConfig::settings().videoRelatedSections;
    return *m_videoRelatedSections;
}

// Created when first asked for. Later calls return the same bar, so a selection made through it
// stays visible.
const std::shared_ptr<VideoSegmentView>& PlayerDetailTable::videoSegmentView()
{
    if (!m_videoSegmentView)
        m_videoSegmentView = std::make_shared<VideoSegmentView>();
    return m_videoSegmentView;
}

// Kept for reuse, whereas section headers and footers need separate views.
const std::shared_ptr<kit::View>& PlayerDetailTable::emptyView()
{
    if (!m_emptyView)
        m_emptyView = detailOnePointView();
    return m_emptyView;
}

void PlayerDetailTable::reloadDetail()
{
    if (auto table = m_table.lock())
        table->reloadData();
}

void PlayerDetailTable::showFromTop()
{
    // The top of the content lies at minus the inset: with a top inset of 20 the offset is -20,
    // while an offset of 0 would leave the content 20 points too high.
    if (auto table = m_table.lock())
        table->setContentOffset({ 0, -table->contentInset().top });
}

// Returns an empty string for an index outside the list, which leads each caller to its default
// answer.
std::string PlayerDetailTable::sectionType(int section)
{
    const auto& sections = videoRelatedSections();
    if (section < 0 || section >= static_cast<int>(sections.size()))
        return {};
    return sections[static_cast<size_t>(section)].type;
}

int PlayerDetailTable::numberOfSections(kit::TableView&)
{
    // While rows are off, the sections vanish as well, so the table has no reason to ask for a
    // cell. The caller has to reload after switching, as setRowsShown only stores the flag.
    return m_rowsShown ? static_cast<int>(videoRelatedSections().size()) : 0;
}

// "playlist" and "related" draw on the same videos; the first depends on the chosen segment. With
// 8 videos and no segment chosen, playlist counts 0 and related 8.
int PlayerDetailTable::numberOfRows(kit::TableView&, int section)
{
    std::string type = sectionType(section);
    if (type == "videoInfo" || type == "control")
        return 1;
    if (type == "playlist") {
        // The source is locked once and held while its segment is read. A missing source or
        // segment counts as not related.
        auto source = rows.lock();
        const bool related = source && source->detailSegment() && source->detailSegment()->type == "related";
        return related ? static_cast<int>(videoItems().size()) : 0;
    }
    if (type == "related")
        return static_cast<int>(videoItems().size());
    if (type == "asset")
        return static_cast<int>(assetItems().size());
    return 0;
}

// Depends on the section's type alone, not on the row or its data. Types that have no rows get 0.
std::optional<double> PlayerDetailTable::heightForRow(kit::TableView&, kit::IndexPath path)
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

std::optional<double> PlayerDetailTable::heightForHeader(kit::TableView&, int) { return detailSectionEdgeHeight; }
std::optional<double> PlayerDetailTable::heightForFooter(kit::TableView&, int) { return detailSectionEdgeHeight; }
// A view of its own per place: one view cannot sit in several places.
std::shared_ptr<kit::View> PlayerDetailTable::viewForHeader(kit::TableView&, int) { return detailOnePointView(); }
std::shared_ptr<kit::View> PlayerDetailTable::viewForFooter(kit::TableView&, int) { return detailOnePointView(); }

// Looks in the reuse queue, registers the nib on a miss and looks again, then falls back to a
// plain cell, so the result is not null. The plain cell is why callers use a dynamic cast. "asset"
// becomes "assetvideoCell".
std::shared_ptr<kit::TableViewCell> PlayerDetailTable::dequeueCell(kit::TableView& table, const std::string& type, const std::string& nib)
{
    const std::string identifier = type + "videoCell";
    auto cell = table.dequeueReusableCell(identifier);
    if (!cell && !nib.empty()) {
        // Comes before the table is given the nib's name, so that the four cell classes' nibs are
        // known by the second lookup.
        registerPlayerDetailNibs();
        table.registerNib(nib, identifier);
        cell = table.dequeueReusableCell(identifier);
    }
    if (!cell)
        cell = std::make_shared<kit::TableViewCell>(kit::TableViewCell::Style::Default, identifier);
    return cell;
}

std::shared_ptr<kit::TableViewCell> PlayerDetailTable::infoCell(kit::TableView& table)
{
    // Held for the whole method, which keeps the item referred to by `current` below alive while
    // the cell is filled.
    auto source = rows.lock();
    if (!source || !source->detailItem())
        return std::make_shared<kit::TableViewCell>(kit::TableViewCell::Style::Default, "emptycell");
    const VideoItem& current = *source->detailItem();
    // Needs this object to be owned by a shared_ptr; otherwise shared_from_this throws
    // std::bad_weak_ptr.
    auto self = shared_from_this();
    // The local kind has its own identifier, so header cells and info cells are not mixed in the
    // reuse queue.
    if (current.videoType == "local") {
        auto cell = dequeueCell(table, "videoInfolocal", VideoHeaderViewCell::nibName);
        if (auto header = std::dynamic_pointer_cast<VideoHeaderViewCell>(cell)) {
            header->setDelegate(self);
            header->setFavoritedVideo(m_isFavoritesVideo);
            if (auto title = header->lblVideoTitle.lock())
                title->setText(current.videoTitle.value_or(""));
            header->setFavorite(m_isFavoritesVideo);
        }
        return cell;
    }
    auto cell = dequeueCell(table, "videoInfo", VideoInfoViewCell::nibName);
    auto info = std::dynamic_pointer_cast<VideoInfoViewCell>(cell);
    if (!info)
        return cell;
    m_videoInfoHeader = info;
    info->setDelegate(self);
    info->configure(current, m_isFavoritesVideo);
    // The channel is looked up separately and may come later, so the row is first filled without
    // it.
    if (source->detailChannel())
        info->showChannel(*source->detailChannel());
    if (source->detailIsDownloading())
        info->showLoading(true);
    return cell;
}

std::shared_ptr<kit::TableViewCell> PlayerDetailTable::cellForRow(kit::TableView& table, kit::IndexPath path)
{
    std::string type = sectionType(path.section);
    // Guards the cast: row -1 becomes 0 and not a huge number.
    const size_t row = static_cast<size_t>(std::max(0, path.row));
    if (type == "videoInfo")
        return infoCell(table);
    if (type == "control") {
        auto cell = dequeueCell(table, type, VideoControlPlayerViewCell::nibName);
        if (auto control = std::dynamic_pointer_cast<VideoControlPlayerViewCell>(cell)) {
            // Set each time the row is handed out, so a reused cell has the delegate too, and
            // before refreshModes runs.
            control->setDelegate(controlRow);
            control->refreshModes();
        }
        cell->selectionStyle = kit::TableViewCell::SelectionStyle::None;
        return cell;
    }
    if (type == "playlist" || type == "related") {
        auto cell = dequeueCell(table, type, type == "playlist" ? "VideoViewCell" : "VideoItemViewCell");
        auto videoRow = std::dynamic_pointer_cast<VideoRowCell>(cell);
        // A plain fallback cell or a row past the end of the list is returned unfilled.
        if (!videoRow || row >= videoItems().size())
            return cell;
        const VideoItem& video = videoItems()[row];
        videoRow->configure(video);
        if (m_isShouldShowMore)
            videoRow->setShowMore(true);
        // The row of the video playing is highlighted; the clear colour stands in when the theme
        // names none.
        if (playingItem() && sameDetailId(video.videoId, playingItem()->videoId))
            videoRow->showHighlight(CMSConfig::settings().themeStyle.highlightColor.value_or(kit::Color::clear()));
        return cell;
    }
    if (type == "asset") {
        auto cell = dequeueCell(table, type, AssetItemViewCell::nibName);
        auto assetRow = std::dynamic_pointer_cast<AssetItemViewCell>(cell);
        if (assetRow && row < assetItems().size()) {
            const auto& asset = assetItems()[row];
            assetRow->setAsset(asset);
            // An asset being played is the current item whose videoId equals the asset's
            // localIdentifier.
            bool playing = playingItem() && playingItem()->videoId == asset.localIdentifier;
            // Written for both outcomes, as a reused cell may have been showing the playing asset.
            if (auto highlight = assetRow->highlightView.lock())
                highlight->setHidden(!playing);
        }
        cell->selectionStyle = kit::TableViewCell::SelectionStyle::None;
        return cell;
    }
    // Other types pass no nib name and so skip the nib registration.
    return dequeueCell(table, type, {});
}

void PlayerDetailTable::didSelectRow(kit::TableView&, kit::IndexPath path)
{
    // The settings' own list, as the taps always read it.
    const auto& sections = CMSConfig::settings().videoRelatedSections;
    if (path.section < 0 || path.section >= static_cast<int>(sections.size()) || path.row < 0)
        return;
    const std::string& type = sections[static_cast<size_t>(path.section)].type;
    const size_t row = static_cast<size_t>(path.row);
    // Without a delegate the tap ends here, and no event is logged for it.
    auto owner = delegate.lock();
    if (!owner)
        return;
    if (type == "playlist" || type == "related") {
        if (row >= videoItems().size())
            return;
        // A copy: playing it replaces the list it came from.
        VideoItem video = videoItems()[row];
        owner->detailTableDidSelectVideo(video);
        AnaEvent::logEvent(type == "playlist" ? VideoActions::detailRelatedClicked : VideoActions::detailPlaylistClicked);
        return;
    }
    if (type == "asset" && row < assetItems().size()) {
        // Only the index is passed on; it counts within detailAssetItems, so the screen must look
        // it up in that same list.
        owner->detailTableDidSelectAsset(row);
        AnaEvent::logEvent(VideoActions::detailAssetClicked);
    }
}

// Updates the stored record, the mark in IdMarks and the flag together, so they agree after each
// switch. `source` becomes the record's videoNote, and its type is "favorite" either way.
void PlayerDetailTable::favouriteVideo(bool isFavourite, const std::string& source)
{
    // Without a current item, or one without an id, there is nothing to key the mark by.
    auto shown = rows.lock();
    // The order matters: each test relies on the one before it, down to reading the id's text.
    if (!shown || !shown->detailItem() || !shown->detailItem()->videoId || shown->detailItem()->videoId->empty())
        return;
    const VideoItem& current = *shown->detailItem();
    // A copy of the id, so the store and IdMarks get the same key even if the screen's item
    // changes meanwhile.
    const std::string id = *current.videoId;
    if (isFavourite) {
        RecentVideoItem record;
        record.videoTitle = current.videoTitle.value_or("");
        record.thumbnail = current.videoThumbnail.value_or("");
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
    // Changed last and used when the info row is next built; this method does not reload the
    // table.
    m_isFavoritesVideo = isFavourite;
}

// The detail rows' delegates.

void PlayerDetailTable::didSelectedSegmentItemWithItem(const PlaylistItem& item)
{
    // A segment tapped in the bar asks for its videos at once, hence true.
    if (auto owner = delegate.lock())
        owner->detailTableDidChooseSegment(item, true);
}

void PlayerDetailTable::videoInfoDidChangeFavorite(bool isFavorite) { favouriteVideo(isFavorite, "video"); }

void PlayerDetailTable::videoHeaderDidChangeFavorite(bool isFavorite) { favouriteVideo(isFavorite, "local"); }

// Acts on the first "channel" segment in the settings; with none there, the tap has no effect.
void PlayerDetailTable::videoInfoDidTapChannel()
{
    const auto& segments = CMSConfig::settings().videoSengmentItems;
    for (size_t index = 0; index < segments.size(); ++index) {
        if (segments[index].type != "channel")
            continue;
        // Passes false, so this call alone does not ask for a load. It comes before the bar moves,
        // so the screen already knows the segment by then.
        if (auto owner = delegate.lock())
            owner->detailTableDidChooseSegment(segments[index], false);
        // Index 0 is not selected through the bar; a channel segment at index 3 calls
        // selectIndex(3).
        if (index > 0)
            videoSegmentView()->selectIndex(static_cast<int>(index));
        return;
    }
}

void PlayerDetailTable::videoHeaderDidTapGetFrame() { }

void PlayerDetailTable::videoInfoDidTapShare()
{
    if (auto owner = delegate.lock())
        owner->detailTableDidTapShare();
}

// Both kinds of row share through one path, so the screen handles a single call.
void PlayerDetailTable::videoHeaderDidTapShare() { videoInfoDidTapShare(); }

void PlayerDetailTable::videoInfoDidTapMore(const std::shared_ptr<kit::Button>& sender)
{
    if (auto owner = delegate.lock())
        owner->detailTableDidTapMore(sender);
}

void PlayerDetailTable::videoHeaderDidTapExportAudio(const std::shared_ptr<kit::Button>& sender)
{
    if (auto owner = delegate.lock())
        owner->detailTableDidTapExport(sender);
}

void PlayerDetailTable::videoHeaderDidTapCaptureFrame()
{
    if (auto owner = delegate.lock())
        owner->detailTableDidTapCapture();
}

void PlayerDetailTable::setTableHeader(const std::shared_ptr<kit::View>& header)
{
    // Setting the header that is already in place is skipped; the comparison is by pointer, so an
    // equal but different view still replaces it.
    if (auto table = m_table.lock(); table && table->tableHeaderView() != header)
        table->setTableHeaderView(header);
}

// Only stores the two marks. Rows already built keep their look until the table asks for them
// again.
void PlayerDetailTable::setVideoMarks(bool isFavoritesVideo, bool isShouldShowMore)
{
    m_isFavoritesVideo = isFavoritesVideo;
    m_isShouldShowMore = isShouldShowMore;
}
