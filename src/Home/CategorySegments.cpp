// The category list's segment menu (the source, the settings' related
// sources and the latest bookmarks) and the bar holding it, which folds
// with the scroll and snaps open or shut when the scroll stops.
#include "Core/CMSConfig.h"
#include "Core/CoreDataModel.h"
#include "Core/SectionItems.h"
#include "Home/CategoryViewController.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::size_t bookmarkSegments = 5;

} // namespace

// The list is kept after the first call. Choosing a segment replaces sectionItem but not this
// list, so the menu stays as it was first built.
const std::vector<PlaylistItem>& CategoryViewController::segmentItems()
{
    if (!m_segmentItems)
        m_segmentItems = makeSegmentItems();
    return *m_segmentItems;
}

std::vector<PlaylistItem> CategoryViewController::makeSegmentItems() const
{
    std::vector<PlaylistItem> items;
    if (!sectionItem)
        return items;
    const auto headers = sectionItemsOrFallback(CMSConfig::settings().playlistHeaderItems, "playlistHeaderItems")
                             .value_or(PlaylistItems {});
    // The source's own key is skipped here and among the bookmarks, since setupSegmentMenu inserts
    // the source at the front.
    for (const auto& item : headers)
        if (item.key != sectionItem->key)
            items.push_back(item);
    for (const auto& item : CoreDataModel::shared().loadPlaylists(bookmarkSegments))
        if (item.key != sectionItem->key)
            items.push_back(item);
    return items;
}

void CategoryViewController::setupSegmentContainer()
{
    // The container view must exist by the time this runs, as it is used without a test.
    segmentContainerView->setBackgroundColor(CMSConfig::settings().themeStyle.bgColorNavigationBar);
    if (CMSConfig::settings().isEnableWidgets)
        setupSegmentMenu();
    else
        setSegmentHeight(0);
}

void CategoryViewController::setupSegmentMenu()
{
    // Besides testing for entries, the call makes sure m_segmentItems holds a value for the
    // reference below.
    if (segmentItems().empty())
        return;
    auto& items = *m_segmentItems;
    if (sectionItem) {
        // The screen's own copy: the opener's item keeps its note.
        sectionItem->note.reset();
        currentSegmentItem = sectionItem;
        // In front, so that the selected index 0 is the source the screen is showing.
        items.insert(items.begin(), *sectionItem);
    } else {
        currentSegmentItem = items.front();
    }
    if (!segment)
        segment = std::make_shared<MenuSegmentView>();
    segment->setSegmentItems(items);
    if (segment->menuItems)
        segment->menuItems->setSelectedSegmentIndex(0);
    // The bar holds its delegate weakly: the screen itself, which outlives it.
    segment->delegate = std::weak_ptr<MenuSegmentViewDelegate>(std::static_pointer_cast<CategoryViewController>(shared_from_this()));
    // The source alone gives nothing to switch to, so the bar is shown only from two segments up.
    if (items.size() > 1) {
        setSegmentHeight(maxHeaderHeight);
        segmentContainerView->addSubview(segment);
    } else {
        setSegmentHeight(0);
    }
}

void CategoryViewController::didSelectedSegmentItemWithItem(const PlaylistItem& item)
{
    if (currentSegmentItem && item.key == currentSegmentItem->key)
        return;
    // The order matters: the new generation shuts out answers still under way, the empty list and
    // token make the next answer a first page, and sectionItem has to be set before loadData reads
    // it.
    ++m_generation;
    videoItems.clear();
    currentPageIndex = 1;
    nextpageToken.clear();
    currentSegmentItem = item;
    sectionItem = item;
    loadData();
}

void CategoryViewController::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    // When this scroll starts a page load, the bar is left alone for the event.
    if (loadNextPageIfNeeded(scrollView))
        return;
    updateSegmentHeader(scrollView);
}

void CategoryViewController::scrollViewDidEndDecelerating(kit::ScrollView&) { snapSegmentHeader(); }

void CategoryViewController::scrollViewDidEndDragging(kit::ScrollView&, bool willDecelerate)
{
    // If the list will glide on, scrollViewDidEndDecelerating does the snapping; doing it here as
    // well would snap the bar while the rows still move.
    if (!willDecelerate)
        snapSegmentHeader();
}

void CategoryViewController::updateSegmentHeader(kit::ScrollView& scrollView)
{
    if (!CMSConfig::settings().isEnableWidgets)
        return;
    const double offset = scrollView.contentOffset().y;
    const double delta = offset - previousScrollOffset;
    const double frame = scrollView.frame().height();
    const double content = scrollView.contentSize().height;
    // Beyond the top or the bottom the list only bounces, so a positive delta at a negative offset
    // does not fold the bar, and a negative one past the last row does not open it.
    const bool forward = delta > 0 && offset > 0;
    const bool back = delta < 0 && offset < content - frame;
    // Short content is left alone: with the bar at 40 and a frame of 500, content has to be higher
    // than 540 before the bar folds.
    if (!(content > frame + segmentHeigth - minHeaderHeight))
        return;
    // With the bar at 10, scrolling back from 300 to 280 gives 30; another 20 back would give 50,
    // which is capped at 40.
    double height = segmentHeigth;
    if (forward)
        height = std::max(minHeaderHeight, segmentHeigth - std::abs(delta));
    else if (back)
        height = std::min(maxHeaderHeight, segmentHeigth + std::abs(delta));
    if (height != segmentHeigth) {
        setSegmentHeight(height);
        // The rows stay where they were while the bar changes.
        scrollView.setContentOffset({ scrollView.contentOffset().x, previousScrollOffset });
    }
    previousScrollOffset = offset;
}

void CategoryViewController::snapSegmentHeader()
{
    // Finishes any pending layout first, so that the animation below covers only the change of the
    // bar's height.
    if (isViewLoaded())
        view()->layoutIfNeeded();
    // Above half of the full height, 20, the bar opens; at 20 or below it shuts.
    const bool open = segmentHeigth > minHeaderHeight + (maxHeaderHeight - minHeaderHeight) * 0.5;
    kit::View::animate(0.2, [this, open] {
        if (open)
            expandSegmentHeader();
        else
            collapseSegmentHeader();
    });
}

void CategoryViewController::collapseSegmentHeader()
{
    setSegmentHeight(minHeaderHeight);
    // Laying out at once matters inside snapSegmentHeader's animation: left to a later pass, the
    // new frames would be set outside the animation.
    if (isViewLoaded())
        view()->layoutIfNeeded();
}

void CategoryViewController::expandSegmentHeader()
{
    setSegmentHeight(maxHeaderHeight);
    if (isViewLoaded())
        view()->layoutIfNeeded();
}

// Stores the height, then sets an alpha from 0 when shut to 1 when open, so 30 gives 0.75. Layout
// is only requested here; callers that need it at once follow with layoutIfNeeded.
void CategoryViewController::setSegmentHeight(double height)
{
    segmentHeigth = height;
    if (segmentContainerView)
        segmentContainerView->setAlpha((height - minHeaderHeight) / (maxHeaderHeight - minHeaderHeight));
    if (isViewLoaded())
        view()->setNeedsLayout();
}
