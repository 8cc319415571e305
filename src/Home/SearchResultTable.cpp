/*
 * Answers the table's questions and handles its taps by the current segment's type, which is asked
 * of the delegate again whenever it is needed, so no screen state is kept here. For results the
 * section number is the index into the matching array; for keywords the row number is the index
 * into the keyword list. cellForRow and didSelectRow must choose their branch by the same tests,
 * or a tap would act on something other than the row shows. Screens that a tap opens go to the
 * delegate, while players are started directly.
 */
#include "Home/SearchResultTable.h"

#include "Audio/AudioShell.h"
#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/MenuItemReceiver.h"
#include "Core/ShellOperations.h"
#include "Home/SearchKeywordList.h"
#include "Home/SearchSegmentFolding.h"
#include "Home/SearchSoundRows.h"
#include "Home/SearchVideoResults.h"
#include "Home/SoundSearchHintViewCell.h"
#include "Home/VideoViewCell.h"
#include "Radio/RadioChannelCells.h"
#include "Sounds/SoundViewCell.h"
#include "Sounds/SoundViewController.h"
#include "Video/VideoPlayer.h"
#include "Views/AppFont.h"
#include "kit/image/NamedImage.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Storyboard.h"

#include <algorithm>

namespace {

constexpr double hintHeaderHeight = 30;
// Given to headers and footers that show nothing, and to rows of a type not handled here.
constexpr double noHeight = 0.1;
constexpr double playlistRowHeight = 70;
constexpr double channelRowHeight = 50;

// Sizes become int so that they compare properly with the table's signed rows and indexes; against
// a size_t, a row of -1 would turn into a huge number.
int searchRowCount(size_t size) { return static_cast<int>(size); }

} // namespace

SearchResultTable::SearchResultTable(
    std::shared_ptr<SearchVideoResults> results, std::shared_ptr<SearchKeywordList> keywords, SearchSegmentFolding& folding, Rows rows)
    : m_results(std::move(results))
    , m_keywords(std::move(keywords))
    , m_folding(folding)
    , m_rows(std::move(rows))
{
}

// With the delegate gone the type is empty, just as without a segment, so the table then falls
// back to one section with one keyword row.
std::string SearchResultTable::segmentType() const
{
    auto told = delegate.lock();
    return told ? told->segmentType() : std::string();
}

bool SearchResultTable::isShowingHints() const
{
    auto told = delegate.lock();
    return told && told->isShowingHints();
}

// The result is a reference, so the empty list has to outlive the call; a local one would leave
// the caller with a dangling reference.
const std::vector<PlaylistItem>& SearchResultTable::soundCategoryItems() const
{
    static const std::vector<PlaylistItem> none;
    auto told = delegate.lock();
    return told ? told->soundCategoryItems() : none;
}

void SearchResultTable::reload()
{
    if (auto told = delegate.lock())
        told->reloadTable();
}

int SearchResultTable::numberOfSections(kit::TableView&)
{
    const auto type = segmentType();
    const auto& results = (*m_results);
    if (type.empty() || type == "channel")
        return 1;
    // Keywords share a single section, whereas videos take a section each: 20 videos give 20
    // sections, and no videos give none.
    if (type == "video")
        return isShowingHints() ? 1 : searchRowCount(results.videosArray().size());
    if (type == "playlist")
        return searchRowCount(results.playlistItems().size());
    if (type == "radio")
        return searchRowCount(results.radioItems().size());
    // Sounds that were found win over the categories. With no sounds and 8 categories there are 8
    // sections; cellForRow and didSelectRow make the same choice.
    if (type == "sound")
        return searchRowCount(results.soundItems().empty() ? soundCategoryItems().size() : results.soundItems().size());
    return 0;
}

int SearchResultTable::numberOfRows(kit::TableView&, int)
{
    // Only the keyword list puts several rows in a section; the other known types have one row in
    // each section that numberOfSections counted.
    const auto type = segmentType();
    if ((type.empty() || type == "video") && isShowingHints())
        return searchRowCount((*m_keywords).keywordArray().size());
    if (type.empty() || type == "video" || type == "playlist" || type == "channel" || type == "radio" || type == "sound")
        return 1;
    return 0;
}

std::optional<double> SearchResultTable::heightForRow(kit::TableView&, kit::IndexPath)
{
    const auto type = segmentType();
    if (type.empty() || type == "video")
        return isShowingHints() ? hintRowHeight : videoRowHeight();
    if (type == "playlist")
        return playlistRowHeight;
    if (type == "channel")
        return channelRowHeight;
    if (type == "radio")
        return videoRowHeight();
    if (type == "sound")
        return m_rows.soundHeight;
    return noHeight;
}

std::optional<double> SearchResultTable::heightForHeader(kit::TableView&, int)
{
    // Depends on the hints alone, not on the type, and must agree with viewForHeader, which builds
    // its label under the same condition and at this height.
    return isShowingHints() ? hintHeaderHeight : noHeight;
}

std::optional<double> SearchResultTable::heightForFooter(kit::TableView&, int) { return noHeight; }

std::shared_ptr<kit::View> SearchResultTable::viewForHeader(kit::TableView&, int)
{
    if (!isShowingHints())
        return nullptr;
    const auto& settings = CMSConfig::settings();
    const double width = screenBounds().width();
    auto header = std::make_shared<kit::View>(kit::Rect { 0, 0, width, hintHeaderHeight });
    auto label = std::make_shared<kit::Label>(kit::Rect { 0, 0, width, hintHeaderHeight });
    label->setBackgroundColor(settings.themeStyle.bgColor);
    label->setTextAlignment(kit::TextAlignment::Center);
    if (settings.themeStyle.highlightColor)
        label->setTextColor(*settings.themeStyle.highlightColor);
    // The title comes from the settings, with a fixed word in its place when they hold none.
    label->setText(settings.localize.historyTitle.value_or("Trending"));
    header->addSubview(label);
    return header;
}

// The index is separate from the path because the channel segment asks for keyword 0 whatever its
// row. The cell may be a reused one, so its text and accessory are set on every pass.
std::shared_ptr<kit::TableViewCell> SearchResultTable::keywordRow(kit::TableView& table, kit::IndexPath path, int index)
{
    auto cell = table.dequeueReusableCell(m_rows.hintId, path);
    if (!cell)
        cell = std::make_shared<kit::TableViewCell>();
    const auto& settings = CMSConfig::settings();
    const auto& keywords = (*m_keywords);
    auto label = cell->textLabel();
    label->setTextAlignment(kit::TextAlignment::Center);
    if (settings.themeStyle.textColor)
        label->setTextColor(*settings.themeStyle.textColor);
    label->setFont(appFont("-Light", 15));
    cell->setBackgroundColor(kit::Color::clear());
    // An index outside the list gives a blank row instead of reading past the end, as with the
    // single row shown while there are no keywords.
    const bool inList = index >= 0 && index < searchRowCount(keywords.keywordArray().size());
    label->setText(inList ? keywords.keywordArray()[static_cast<size_t>(index)] : std::string());
    std::shared_ptr<kit::View> accessory;
    if (settings.isEnableTrackingKeySearch && keywords.isHistoryRow(index))
        accessory = std::make_shared<kit::ImageView>(kit::namedImage("recent"));
    // Set even when null: a reused cell would otherwise keep the "recent" mark of the history row
    // it showed before.
    cell->setAccessoryView(accessory);
    return cell;
}

std::shared_ptr<kit::TableViewCell> SearchResultTable::cellForRow(kit::TableView& table, kit::IndexPath path)
{
    const auto type = segmentType();
    const auto& results = (*m_results);
    // A negative section is raised to 0 before the cast, since -1 as a size_t would be the largest
    // possible index.
    const auto section = static_cast<size_t>(std::max(0, path.section));
    if (type.empty())
        return keywordRow(table, path, path.row);
    if (type == "video") {
        // An empty current keyword means that no video search is shown, so the row is a keyword
        // and path.row counts; otherwise the section picks the video.
        if (results.currentKeyword().empty())
            return keywordRow(table, path, path.row);
        auto cell = table.dequeueReusableCell(m_rows.videoId, path);
        // The cell is filled only if it has the expected class and the section is still within the
        // results. Otherwise it goes back as it was dequeued, or as a plain cell if there was
        // none.
        if (auto row = std::dynamic_pointer_cast<VideoViewCell>(cell); row && section < results.videosArray().size()) {
            row->selectionStyle = kit::TableViewCell::SelectionStyle::None;
            row->configure(results.videosArray()[section]);
            row->setShowAddMark(m_rows.showsAddMark);
        }
        return cell ? cell : std::make_shared<kit::TableViewCell>();
    }
    if (type == "channel")
        return keywordRow(table, path, 0);
    std::shared_ptr<kit::TableViewCell> cell;
    if (type == "playlist") {
        cell = table.dequeueReusableCell(m_rows.playlistId, path);
        if (auto row = std::dynamic_pointer_cast<PlaylistViewCell>(cell); row && section < results.playlistItems().size()) {
            row->selectionStyle = kit::TableViewCell::SelectionStyle::None;
            row->configure(results.playlistItems()[section]);
            // Brings the row's shuffle calls to didLoadShufflePlaylist and shuffleOverlayView.
            // weak_from_this gives a live pointer only while a shared_ptr owns this table.
            row->delegate = std::weak_ptr<PlaylistViewCellDelegate>(weak_from_this());
        }
    } else if (type == "radio") {
        cell = table.dequeueReusableCell(m_rows.radioId, path);
        if (auto row = std::dynamic_pointer_cast<RadioTableViewCell>(cell); row && section < results.radioItems().size()) {
            row->selectionStyle = kit::TableViewCell::SelectionStyle::None;
            row->configure(results.radioItems()[section]);
        }
    } else if (type == "sound" && !results.soundItems().empty()) {
        cell = table.dequeueReusableCell(m_rows.soundId, path);
        if (auto row = std::dynamic_pointer_cast<SoundViewCell>(cell); row && section < results.soundItems().size())
            configureSearchSoundRow(*row, results.soundItems()[section]);
    } else if (type == "sound") {
        cell = table.dequeueReusableCell(m_rows.soundCategoryId, path);
        if (cell && section < soundCategoryItems().size())
            cell->textLabel()->setText(soundCategoryItems()[section].title);
    }
    return cell ? cell : std::make_shared<kit::TableViewCell>();
}

// Follows the branches of cellForRow, so the item acted on is the one drawn. A tap in the channel
// segment does nothing.
void SearchResultTable::didSelectRow(kit::TableView&, kit::IndexPath path)
{
    const auto type = segmentType();
    const auto& results = (*m_results);
    const auto section = static_cast<size_t>(std::max(0, path.section));
    if (type.empty() || type == "video") {
        if (results.currentKeyword().empty())
            (*m_keywords).didSelectKeywordRow(path.row);
        else
            didSelectVideoRow(section);
    } else if (type == "playlist") {
        if (section < results.playlistItems().size())
            openPlaylist(results.playlistItems()[section]);
    } else if (type == "radio") {
        playRadioChannel(static_cast<int>(section));
    } else if (type == "sound") {
        if (!results.soundItems().empty()) {
            if (section >= results.soundItems().size())
                return;
            playSound(results.soundItems()[section], static_cast<int>(section));
            AnaEvent::logEvent("search-open-sound");
        } else if (section < soundCategoryItems().size()) {
            // A copy, because the key is read for the log after the delegate has opened the
            // screen, when the array behind the reference may have changed.
            const PlaylistItem category = soundCategoryItems()[section];
            openSoundCategory(category);
            AnaEvent::logEvent("search-open-sound-category-" + category.key);
        }
    }
}

void SearchResultTable::didSelectVideoRow(size_t section)
{
    const auto& videos = (*m_results).videosArray();
    if (section >= videos.size())
        return;
    // Copied so that the title tracked after playback has started does not depend on the results
    // array staying as it was.
    const VideoItem video = videos[section];
    if (CMSConfig::settings().isEnableNativeVideo)
        VideoPlayer::shared()->play(video, std::vector<VideoItem> {}, std::nullopt);
    else
        VideoPlayer::shared()->playInSystemPlayer(video);
    ShellOperations::shared().trackScreen("search-video-clicked", video.videoTitle.value_or(""));
}

void SearchResultTable::openPlaylist(const PlaylistItem& playlist)
{
    if (!kit::Nib::has("CategoryViewController"))
        return;
    auto screen = kit::Nib::instantiateController("CategoryViewController");
    // The playlist is handed over before the delegate shows the screen, so the screen already has
    // it when it opens.
    if (auto receiver = std::dynamic_pointer_cast<MenuItemReceiver>(screen))
        receiver->receiveMenuItem(playlist, false);
    if (auto told = delegate.lock(); told && screen)
        told->openScreen(screen);
}

// History stands at the front of the list, so with 5 history entries and 10 hints only rows 0 to 4
// can be swiped. While suggestions show, the row number alone proves nothing; removeHistoryKeyword
// decides whether the row really holds a history entry.
bool SearchResultTable::canEditRow(kit::TableView&, kit::IndexPath path)
{
    return isShowingHints() && CMSConfig::settings().isEnableTrackingKeySearch
        && path.row < searchRowCount((*m_keywords).keywordSearchedArray().size());
}

void SearchResultTable::commitEditingStyle(kit::TableView&, kit::TableViewCellEditingStyle style, kit::IndexPath path)
{
    if (style == kit::TableViewCellEditingStyle::Delete)
        (*m_keywords).removeHistoryKeyword(path.row, isShowingHints());
}

void SearchResultTable::playRadioChannel(int index)
{
    const auto& channels = (*m_results).radioItems();
    if (index < 0 || index >= searchRowCount(channels.size()))
        return;
    // The whole channel list goes along with the chosen channel, and the index must be that
    // channel's place in it.
    AudioShell::shared().presentRadio(channels[static_cast<size_t>(index)], channels, index);
}

void SearchResultTable::playSound(const RadioItem& item, int index)
{
    // Playing comes before the reload: playSearchSound records the sound as now playing, and
    // configureSearchSoundRow reads that record to highlight the row. The other way round, the old
    // row would stay highlighted.
    playSearchSound(item, (*m_results).soundItems(), index);
    reload();
}

void SearchResultTable::openSoundCategory(const PlaylistItem& item)
{
    auto screen = kit::Storyboard("Main").instantiate<SoundViewController>(SoundViewController::identifier);
    if (!screen)
        return;
    // The category has to be set before openScreen, as nothing is passed to the screen afterwards.
    screen->sectionItem = item;
    screen->isFromSearch = true;
    if (auto told = delegate.lock())
        told->openScreen(screen);
}

// A shuffle that found no videos opens the playlist's own screen instead, so the tap still leads
// somewhere.
void SearchResultTable::didLoadShufflePlaylist(const std::vector<VideoItem>& videos, const PlaylistItem& playlist)
{
    if (!videos.empty()) {
        VideoPlayer::shared()->playShuffled(videos);
        return;
    }
    openPlaylist(playlist);
}

std::shared_ptr<kit::View> SearchResultTable::shuffleOverlayView()
{
    auto told = delegate.lock();
    return told ? told->shuffleCoverView() : nullptr;
}

void SearchResultTable::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    // The order matters: loadMoreIfNeeded runs on every scroll, even with widgets turned off. When
    // it returns true, the bar is left alone for that scroll step.
    if ((*m_results).loadMoreIfNeeded(scrollView) || !CMSConfig::settings().isEnableWidgets)
        return;
    m_folding.followScroll(scrollView);
}

void SearchResultTable::scrollViewDidEndDecelerating(kit::ScrollView&) { m_folding.snap(); }

void SearchResultTable::scrollViewDidEndDragging(kit::ScrollView&, bool willDecelerate)
{
    // A drag that goes on gliding is left to scrollViewDidEndDecelerating, so the bar does not
    // snap while the table still moves.
    if (!willDecelerate)
        m_folding.snap();
}
