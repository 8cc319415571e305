// The search screen's one table: keyword rows or the results of the current
// segment (one section per result), the taps, and the segment bar folding
// with the scroll.
#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/MenuItemReceiver.h"
#include "Core/ShellOperations.h"
#include "Home/HomeHandOver.h"
#include "Home/PlaylistViewCell.h"
#include "Home/SearchSoundRows.h"
#include "Home/SearchVideoViewController.h"
#include "Home/SoundSearchHintViewCell.h"
#include "Home/VideoViewCell.h"
#include "Radio/RadioChannelCells.h"
#include "Sounds/SoundViewCell.h"
#include "Sounds/SoundViewController.h"
#include "Views/AppFont.h"
#include "kit/image/NamedImage.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Storyboard.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double hintHeaderHeight = 30;
// The height given where there is nothing to show: footers, headers without hints and rows of an
// unknown segment.
constexpr double noHeight = 0.1;
constexpr double playlistRowHeight = 70;
constexpr double channelRowHeight = 50;

// The table counts in int, the vectors in size_t; comparing through this avoids mixing signed and
// unsigned values.
int countOf(size_t size) { return static_cast<int>(size); }

} // namespace

// Results take one section each with a single row, so path.section is the index into the results.
// Keywords are the reverse: one section with many rows, indexed by path.row. The cell, tap and
// edit methods rely on this layout.
int SearchVideoViewController::numberOfSections(kit::TableView&)
{
    const auto type = segmentType();
    if (type.empty() || type == "channel")
        return 1;
    if (type == "video")
        return isShowingHints() ? 1 : countOf(videosArray.size());
    if (type == "playlist")
        return countOf(playlistItems.size());
    if (type == "radio")
        return countOf(radioItems.size());
    // Found sounds go before categories; cellForRow and didSelectRow make the same test, and all
    // three must agree or a row would show one list and open another.
    if (type == "sound")
        return countOf(soundItems.empty() ? soundCategoryItems.size() : soundItems.size());
    return 0;
}

// Three history keywords and five hints give eight rows in the one section; a result section has
// one row.
int SearchVideoViewController::numberOfRows(kit::TableView&, int)
{
    const auto type = segmentType();
    if ((type.empty() || type == "video") && isShowingHints())
        return countOf(keywordArray.size());
    if (type.empty() || type == "video" || type == "playlist" || type == "channel" || type == "radio" || type == "sound")
        return 1;
    return 0;
}

std::optional<double> SearchVideoViewController::heightForRow(kit::TableView&, kit::IndexPath)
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
        return cellSoundHeight;
    return noHeight;
}

// Uses the same test as viewForHeader, so space is kept exactly when there is a header to fill it.
std::optional<double> SearchVideoViewController::heightForHeader(kit::TableView&, int)
{
    return isShowingHints() ? hintHeaderHeight : noHeight;
}

std::optional<double> SearchVideoViewController::heightForFooter(kit::TableView&, int) { return noHeight; }

std::shared_ptr<kit::View> SearchVideoViewController::viewForHeader(kit::TableView&, int)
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
    // The settings can name the list; "Trending" is the fallback.
    label->setText(settings.localize.historyTitle.value_or("Trending"));
    header->addSubview(label);
    return header;
}

// Returns a cell in every case, a plain one if the table has none to give. A section past the end
// of its list leaves the cell unconfigured instead of reading outside the vector.
std::shared_ptr<kit::TableViewCell> SearchVideoViewController::cellForRow(kit::TableView& table, kit::IndexPath path)
{
    const auto type = segmentType();
    // Clamped before the cast, as a negative section would become a huge unsigned number.
    const auto section = static_cast<size_t>(std::max(0, path.section));
    // Builds the rows for keywords and for the channel segment. Cells are reused, so text, colour
    // and accessory are set anew on each call.
    auto keywordRow = [&](int index) -> std::shared_ptr<kit::TableViewCell> {
        auto cell = table.dequeueReusableCell(searchHintViewCellId, path);
        if (!cell)
            cell = std::make_shared<kit::TableViewCell>();
        const auto& settings = CMSConfig::settings();
        auto label = cell->textLabel();
        label->setTextAlignment(kit::TextAlignment::Center);
        if (settings.themeStyle.textColor)
            label->setTextColor(*settings.themeStyle.textColor);
        label->setFont(appFont("-Light", 15));
        cell->setBackgroundColor(kit::Color::clear());
        // A row outside the list gets an empty text.
        const bool inList = index >= 0 && index < countOf(keywordArray.size());
        label->setText(inList ? keywordArray[static_cast<size_t>(index)] : std::string());
        std::shared_ptr<kit::View> accessory;
        // The mark needs both a row within the history's length and a text found in the history.
        // With history a, b and hints c, a, rows 0 and 1 are marked; row 3 is not, though its text
        // is in the history.
        if (inList && settings.isEnableTrackingKeySearch && index < countOf(keywordSearchedArray.size())
            && std::find(keywordSearchedArray.begin(), keywordSearchedArray.end(), keywordArray[static_cast<size_t>(index)])
                != keywordSearchedArray.end())
            accessory = std::make_shared<kit::ImageView>(kit::namedImage("recent"));
        // Set even when null, to take the mark off a reused cell.
        cell->setAccessoryView(accessory);
        return cell;
    };

    if (type.empty())
        return keywordRow(path.row);
    if (type == "video") {
        if (currentKeyword.empty())
            return keywordRow(path.row);
        auto cell = table.dequeueReusableCell(videoResultViewCellId, path);
        // The cast fails for a cell of another class and for null, so one test covers both.
        if (auto row = std::dynamic_pointer_cast<VideoViewCell>(cell); row && section < videosArray.size()) {
            row->selectionStyle = kit::TableViewCell::SelectionStyle::None;
            row->configure(videosArray[section]);
            row->setShowAddMark(isEnableShowMore);
        }
        return cell ? cell : std::make_shared<kit::TableViewCell>();
    }
    if (type == "channel")
        return keywordRow(0);
    std::shared_ptr<kit::TableViewCell> cell;
    if (type == "playlist") {
        cell = table.dequeueReusableCell(playlistViewCellId, path);
        if (auto row = std::dynamic_pointer_cast<PlaylistViewCell>(cell); row && section < playlistItems.size()) {
            row->selectionStyle = kit::TableViewCell::SelectionStyle::None;
            row->configure(playlistItems[section]);
            // Held weakly so that a row does not keep the screen alive. shared_from_this needs the
            // screen to be owned by a shared_ptr.
            row->delegate = std::weak_ptr<PlaylistViewCellDelegate>(std::static_pointer_cast<SearchVideoViewController>(shared_from_this()));
        }
    } else if (type == "radio") {
        cell = table.dequeueReusableCell(radioViewCellId, path);
        if (auto row = std::dynamic_pointer_cast<RadioTableViewCell>(cell); row && section < radioItems.size()) {
            row->selectionStyle = kit::TableViewCell::SelectionStyle::None;
            row->configure(radioItems[section]);
        }
    } else if (type == "sound" && !soundItems.empty()) {
        cell = table.dequeueReusableCell(cellSoundID, path);
        if (auto row = std::dynamic_pointer_cast<SoundViewCell>(cell); row && section < soundItems.size())
            configureSearchSoundRow(*row, soundItems[section]);
    } else if (type == "sound") {
        cell = table.dequeueReusableCell(cellCateSoundID, path);
        if (cell && section < soundCategoryItems.size())
            cell->textLabel()->setText(soundCategoryItems[section].title);
    }
    return cell ? cell : std::make_shared<kit::TableViewCell>();
}

// Takes the same branches as cellForRow, and checks the index again before reading a list, since a
// tap may refer to a row of results that have since been replaced.
void SearchVideoViewController::didSelectRow(kit::TableView&, kit::IndexPath path)
{
    const auto type = segmentType();
    const auto section = static_cast<size_t>(std::max(0, path.section));
    if (type.empty() || type == "video") {
        if (currentKeyword.empty()) {
            didSelectKeywordRow(path.row);
            return;
        }
        if (section >= videosArray.size())
            return;
        // A copy, because the title is read again after the hand-over and should not depend on
        // videosArray staying the same.
        const VideoItem video = videosArray[section];
        auto& handOver = HomeHandOver::services();
        if (CMSConfig::settings().isEnableNativeVideo)
            handOver.playVideo(video, std::vector<VideoItem> {}, std::nullopt);
        else
            handOver.playVideoInSystemPlayer(video);
        ShellOperations::shared().trackScreen("search-video-clicked", video.videoTitle.value_or(""));
    } else if (type == "playlist") {
        // Checks that the screen can be built before trying to.
        if (section >= playlistItems.size() || !kit::Nib::has("CategoryViewController"))
            return;
        auto screen = kit::Nib::instantiateController("CategoryViewController");
        // The playlist is handed over before the push, so the new screen has its content when it
        // appears.
        if (auto receiver = std::dynamic_pointer_cast<MenuItemReceiver>(screen))
            receiver->receiveMenuItem(playlistItems[section], false);
        if (auto navigation = navigationController(); navigation && screen)
            navigation->push(screen, true);
    } else if (type == "radio") {
        // The range is checked in playRadioChannel.
        playRadioChannel(static_cast<int>(section));
    } else if (type == "sound") {
        if (!soundItems.empty()) {
            if (section >= soundItems.size())
                return;
            playSound(soundItems[section], static_cast<int>(section));
            AnaEvent::logEvent("search-open-sound");
        } else if (section < soundCategoryItems.size()) {
            // Copied for the same reason as the video above: its key is logged after the screen
            // has opened.
            const PlaylistItem category = soundCategoryItems[section];
            openSoundCategory(category);
            AnaEvent::logEvent("search-open-sound-category-" + category.key);
        }
    }
}

// Only history keywords can be deleted, and they are the first rows of the list: with two of them
// and five hints, rows 0 and 1 can be edited and rows 2 to 6 cannot.
bool SearchVideoViewController::canEditRow(kit::TableView&, kit::IndexPath path)
{
    return isShowingHints() && CMSConfig::settings().isEnableTrackingKeySearch && path.row < countOf(keywordSearchedArray.size());
}

void SearchVideoViewController::commitEditingStyle(kit::TableView&, kit::TableViewCellEditingStyle style, kit::IndexPath path)
{
    if (style == kit::TableViewCellEditingStyle::Delete)
        removeHistoryKeyword(path.row);
}

void SearchVideoViewController::playRadioChannel(int index)
{
    if (index < 0 || index >= countOf(radioItems.size()))
        return;
    // The whole list goes along with the index, so the player knows the channel's neighbours.
    HomeHandOver::services().presentRadioPlayer(radioItems[static_cast<size_t>(index)], radioItems, index);
}

void SearchVideoViewController::playSound(const RadioItem& item, int index)
{
    // Passes the found sounds and the place of the item in them; the reload then draws the rows
    // again.
    playSearchSound(item, soundItems, index);
    reloadTable();
}

void SearchVideoViewController::openSoundCategory(const PlaylistItem& item)
{
    auto screen = kit::Storyboard("Main").instantiate<SoundViewController>(SoundViewController::identifier);
    if (!screen)
        return;
    // Both fields are set before the push, so they are in place before the screen is shown.
    screen->sectionItem = item;
    screen->isFromSearch = true;
    if (auto navigation = navigationController())
        navigation->push(screen, true);
}

// With videos the shuffled playback starts at once; without any, the playlist's own screen opens
// instead, if it can be built.
void SearchVideoViewController::didLoadShufflePlaylist(const std::vector<VideoItem>& videos, const PlaylistItem& playlist)
{
    if (!videos.empty()) {
        HomeHandOver::services().playVideosShuffled(videos);
        return;
    }
    if (!kit::Nib::has("CategoryViewController"))
        return;
    auto screen = kit::Nib::instantiateController("CategoryViewController");
    if (auto receiver = std::dynamic_pointer_cast<MenuItemReceiver>(screen))
        receiver->receiveMenuItem(playlist, false);
    if (auto navigation = navigationController(); navigation && screen)
        navigation->push(screen, true);
}

std::shared_ptr<kit::View> SearchVideoViewController::shuffleOverlayView() { return view(); }

void SearchVideoViewController::scrollViewDidScroll(kit::ScrollView& scrollView) { updateSegmentHeader(scrollView); }

void SearchVideoViewController::scrollViewDidEndDecelerating(kit::ScrollView&) { snapSegmentHeader(); }

// When the table goes on rolling, scrollViewDidEndDecelerating does the snapping; without that no
// later call would come, so the bar snaps here.
void SearchVideoViewController::scrollViewDidEndDragging(kit::ScrollView&, bool willDecelerate)
{
    if (!willDecelerate)
        snapSegmentHeader();
}

// Lets the segment bar take up the scroll before the rows move. With a bar of 50 and limits 0 and
// 50, going from offset 10 to 30 folds it to 30 and puts the offset back to 10. Once the bar is at
// its limit, the rows scroll normally.
void SearchVideoViewController::updateSegmentHeader(kit::ScrollView& scrollView)
{
    // loadMoreIfNeeded stands first so that paging works with widgets switched off too.
    if (loadMoreIfNeeded(scrollView) || !CMSConfig::settings().isEnableWidgets)
        return;
    const double offset = scrollView.contentOffset().y;
    const double delta = offset - previousScrollOffset;
    const double frame = scrollView.frame().height();
    const double content = scrollView.contentSize().height;
    const double height = heightSegmentConstrait;
    // Folding makes room for more rows, so the content must be higher than the frame plus the part
    // that can still fold; otherwise nothing would be left to scroll.
    if (!(content > frame + height - minHeaderHeight))
        return;
    double next = height;
    // The offset tests leave out the bounces: springing back at the top gives positive deltas at
    // negative offsets, and at the bottom negative deltas past the end. Neither should move the
    // bar.
    if (delta > 0 && offset > 0)
        next = std::max(minHeaderHeight, height - std::abs(delta));
    else if (delta < 0 && offset < content - frame)
        next = std::min(maxHeaderHeight, height + std::abs(delta));
    if (next != height) {
        setSegmentHeight(next);
        // If this brings another scroll call, its delta is 0 and the bar stays as it is.
        scrollView.setContentOffset({ scrollView.contentOffset().x, previousScrollOffset });
    }
    // Read back from the view, not taken from offset, because the line above may have reset it.
    previousScrollOffset = scrollView.contentOffset().y;
}

// Leaves the bar fully open or fully folded, whichever is nearer. With limits 0 and 50 a height of
// 26 opens it, while exactly 25 folds it.
void SearchVideoViewController::snapSegmentHeader()
{
    // Finishes pending layout first, so that the animation covers only the change of height.
    if (isViewLoaded())
        view()->layoutIfNeeded();
    const bool open = heightSegmentConstrait > minHeaderHeight + (maxHeaderHeight - minHeaderHeight) * 0.5;
    kit::View::animate(0.2, [this, open] {
        setSegmentHeight(open ? maxHeaderHeight : minHeaderHeight);
        // Laying out inside the block is what makes the new frames part of the animation.
        if (isViewLoaded())
            view()->layoutIfNeeded();
    });
}

// Sets height and opacity together: the bar is opaque at the upper limit and invisible at the
// lower, so height 20 between 0 and 50 gives 0.4. The two limits must differ, as their difference
// is the divisor.
void SearchVideoViewController::setSegmentHeight(double height)
{
    heightSegmentConstrait = height;
    if (segmentContainerView)
        segmentContainerView->setAlpha((height - minHeaderHeight) / (maxHeaderHeight - minHeaderHeight));
    if (isViewLoaded())
        view()->setNeedsLayout();
}
