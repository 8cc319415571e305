/*
 * Keeps a menu of related sources and folds the bar that holds it as the list scrolls. Setup
 * builds the menu around the source, and later choices go through selectSegmentItem, which tells
 * the caller whether to load. Scrolling, snapping and setup change the height through
 * setSegmentHeight, which stores it and then fades and lays out the views, so attach has to come
 * first for the views to follow.
 */
#include "Home/CategorySegmentBar.h"

#include "Core/CMSConfig.h"
#include "Core/CoreDataModel.h"
#include "Core/SectionItems.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::size_t bookmarkSegments = 5;

// Leaves out entries with the source's key, because setupSegmentMenu puts the source itself in
// front. Without a source the list is empty.
std::vector<PlaylistItem> makeSegmentItems(const std::optional<PlaylistItem>& source)
{
    std::vector<PlaylistItem> items;
    if (!source)
        return items;
    const auto headers = sectionItemsOrFallback(CMSConfig::settings().playlistHeaderItems, "playlistHeaderItems")
                             .value_or(PlaylistItems {});
    for (const auto& item : headers)
        if (item.key != source->key)
            items.push_back(item);
    for (const auto& item : CoreDataModel::shared().loadPlaylists(bookmarkSegments))
        if (item.key != source->key)
            items.push_back(item);
    return items;
}

} // namespace

CategorySegmentBar::CategorySegmentBar() = default;

void CategorySegmentBar::attach(const std::shared_ptr<kit::View>& container, const std::shared_ptr<kit::View>& screen)
{
    m_views = { container, screen };
}

const std::vector<PlaylistItem>& CategorySegmentBar::segmentItems(const std::optional<PlaylistItem>& source)
{
    // Built once: later calls return the same list whatever source they pass, including the source
    // that setupSegmentMenu has inserted.
    if (!m_segmentItems)
        m_segmentItems = makeSegmentItems(source);
    return *m_segmentItems;
}

std::optional<PlaylistItem> CategorySegmentBar::setupSegmentContainer(
    const std::optional<PlaylistItem>& source, std::weak_ptr<MenuSegmentViewDelegate> delegate)
{
    if (auto container = m_views.container.lock())
        container->setBackgroundColor(CMSConfig::settings().themeStyle.bgColorNavigationBar);
    if (CMSConfig::settings().isEnableWidgets)
        return setupSegmentMenu(source, std::move(delegate));
    setSegmentHeight(0);
    return std::nullopt;
}

std::optional<PlaylistItem> CategorySegmentBar::setupSegmentMenu(
    const std::optional<PlaylistItem>& source, std::weak_ptr<MenuSegmentViewDelegate> delegate)
{
    // This call also fills m_segmentItems, which the dereference below relies on.
    if (segmentItems(source).empty())
        return std::nullopt;
    auto& items = *m_segmentItems;
    std::optional<PlaylistItem> shown;
    if (source) {
        // The screen's own copy: the opener's item keeps its note.
        shown = *source;
        shown->note.reset();
        m_currentSegmentItem = shown;
        // The source goes first to match the selection of index 0 below: with two headers and one
        // bookmark the menu has four segments, the source leading.
        items.insert(items.begin(), *shown);
    } else {
        m_currentSegmentItem = items.front();
    }
    if (!m_segment)
        m_segment = std::make_shared<MenuSegmentView>();
    m_segment->setSegmentItems(items);
    if (m_segment->menuItems)
        m_segment->menuItems->setSelectedSegmentIndex(0);
    // The bar holds its delegate weakly: the screen, which outlives it.
    m_segment->setDelegate(std::move(delegate));
    auto container = m_views.container.lock();
    // A single segment offers no choice, so the bar stays folded.
    if (items.size() > 1 && container) {
        setSegmentHeight(maxHeight);
        container->addSubview(m_segment);
    } else {
        setSegmentHeight(0);
    }
    return shown;
}

void CategorySegmentBar::updateSegmentHeader(kit::ScrollView& scrollView)
{
    if (!CMSConfig::settings().isEnableWidgets)
        return;
    const double offset = scrollView.contentOffset().y;
    const double delta = offset - m_previousScrollOffset;
    const double frame = scrollView.frame().height();
    const double content = scrollView.contentSize().height;
    // The offset tests ignore the bounce at either end: moving from -20 to -5 has a positive delta
    // but does not fold the bar, and springing back from below the last row does not open it.
    const bool forward = delta > 0 && offset > 0;
    const bool back = delta < 0 && offset < content - frame;
    // Folding needs content taller than the frame plus the part of the bar that can fold: with a
    // frame of 600 and the bar at 40, more than 640.
    if (!(content > frame + m_segmentHeight - minHeight))
        return;
    // With the bar at 40, scrolling from 100 to 115 gives a delta of 15 and a height of 25; the
    // limits stop it at 0 and 40.
    double height = m_segmentHeight;
    if (forward)
        height = std::max(minHeight, m_segmentHeight - std::abs(delta));
    else if (back)
        height = std::min(maxHeight, m_segmentHeight + std::abs(delta));
    if (height != m_segmentHeight) {
        setSegmentHeight(height);
        // The rows stay where they were while the bar changes.
        scrollView.setContentOffset({ scrollView.contentOffset().x, m_previousScrollOffset });
    }
    m_previousScrollOffset = offset;
}

void CategorySegmentBar::snapSegmentHeader()
{
    m_views.layOut(true);
    // The midpoint is 20: a bar at 25 opens, one at exactly 20 shuts.
    const bool open = m_segmentHeight > minHeight + (maxHeight - minHeight) * 0.5;
    kit::View::animate(0.2, [this, open] {
        if (open)
            expandSegmentHeader();
        else
            collapseSegmentHeader();
    });
}

void CategorySegmentBar::collapseSegmentHeader()
{
    setSegmentHeight(minHeight);
    m_views.layOut(true);
}

void CategorySegmentBar::expandSegmentHeader()
{
    setSegmentHeight(maxHeight);
    m_views.layOut(true);
}

void CategorySegmentBar::setSegmentHeight(double height)
{
    m_segmentHeight = height;
    // Maps the height to a range of 0 to 1, so a bar at 10 gives 0.25.
    m_views.fade((height - minHeight) / (maxHeight - minHeight));
    m_views.layOut(false);
}

bool CategorySegmentBar::selectSegmentItem(const PlaylistItem& item)
{
    // Only the keys are compared, so an item that differs in its other fields still counts as the
    // selected one.
    if (m_currentSegmentItem && item.key == m_currentSegmentItem->key)
        return false;
    m_currentSegmentItem = item;
    return true;
}
