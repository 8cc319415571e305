#include "Core/CMSConfig.h"
#include "Core/CoreDataModel.h"
#include "Core/SectionItems.h"
#include "Home/CategorySegmentBar.h"
#include "Home/CategoryViewController.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::size_t bookmarkSegments = 5;

} // namespace

CategorySegmentBar::CategorySegmentBar(CategoryViewController& screen)
    : m_screen(screen)
{
}

const std::vector<PlaylistItem>& CategorySegmentBar::segmentItems()
{
    if (!m_segmentItems)
        m_segmentItems = makeSegmentItems();
    return *m_segmentItems;
}

std::vector<PlaylistItem> CategorySegmentBar::makeSegmentItems() const
{
    std::vector<PlaylistItem> items;
    if (!m_screen.sectionItem)
        return items;
    const auto headers = sectionItemsOrFallback(CMSConfig::settings().playlistHeaderItems, "playlistHeaderItems")
                             .value_or(PlaylistItems {});
    for (const auto& item : headers)
        if (item.key != m_screen.sectionItem->key)
            items.push_back(item);
    for (const auto& item : CoreDataModel::shared().loadPlaylists(bookmarkSegments))
        if (item.key != m_screen.sectionItem->key)
            items.push_back(item);
    return items;
}

void CategorySegmentBar::setupSegmentContainer()
{
    m_screen.segmentContainerView->setBackgroundColor(CMSConfig::settings().themeStyle.bgColorNavigationBar);
    if (CMSConfig::settings().isEnableWidgets)
        setupSegmentMenu();
    else
        setSegmentHeight(0);
}

void CategorySegmentBar::setupSegmentMenu()
{
    if (segmentItems().empty())
        return;
    auto& items = *m_segmentItems;
    if (m_screen.sectionItem) {
        // The screen's own copy: the opener's item keeps its note.
        m_screen.sectionItem->note.reset();
        m_screen.currentSegmentItem = m_screen.sectionItem;
        items.insert(items.begin(), *m_screen.sectionItem);
    } else {
        m_screen.currentSegmentItem = items.front();
    }
    if (!m_screen.segment)
        m_screen.segment = std::make_shared<MenuSegmentView>();
    m_screen.segment->setSegmentItems(items);
    if (m_screen.segment->menuItems)
        m_screen.segment->menuItems->setSelectedSegmentIndex(0);
    // The bar holds its delegate weakly: the screen itself, which outlives it.
    m_screen.segment->delegate = std::weak_ptr<MenuSegmentViewDelegate>(std::static_pointer_cast<CategoryViewController>(m_screen.shared_from_this()));
    if (items.size() > 1) {
        setSegmentHeight(m_screen.maxHeaderHeight);
        m_screen.segmentContainerView->addSubview(m_screen.segment);
    } else {
        setSegmentHeight(0);
    }
}

void CategorySegmentBar::updateSegmentHeader(kit::ScrollView& scrollView)
{
    if (!CMSConfig::settings().isEnableWidgets)
        return;
    const double offset = scrollView.contentOffset().y;
    const double delta = offset - m_screen.previousScrollOffset;
    const double frame = scrollView.frame().height();
    const double content = scrollView.contentSize().height;
    const bool forward = delta > 0 && offset > 0;
    const bool back = delta < 0 && offset < content - frame;
    if (!(content > frame + m_screen.segmentHeigth - m_screen.minHeaderHeight))
        return;
    double height = m_screen.segmentHeigth;
    if (forward)
        height = std::max(m_screen.minHeaderHeight, m_screen.segmentHeigth - std::abs(delta));
    else if (back)
        height = std::min(m_screen.maxHeaderHeight, m_screen.segmentHeigth + std::abs(delta));
    if (height != m_screen.segmentHeigth) {
        setSegmentHeight(height);
        // The rows stay where they were while the bar changes.
        scrollView.setContentOffset({ scrollView.contentOffset().x, m_screen.previousScrollOffset });
    }
    m_screen.previousScrollOffset = offset;
}

void CategorySegmentBar::snapSegmentHeader()
{
    if (m_screen.isViewLoaded())
        m_screen.view()->layoutIfNeeded();
    const bool open = m_screen.segmentHeigth > m_screen.minHeaderHeight + (m_screen.maxHeaderHeight - m_screen.minHeaderHeight) * 0.5;
    kit::View::animate(0.2, [this, open] {
        if (open)
            expandSegmentHeader();
        else
            collapseSegmentHeader();
    });
}

void CategorySegmentBar::collapseSegmentHeader()
{
    setSegmentHeight(m_screen.minHeaderHeight);
    if (m_screen.isViewLoaded())
        m_screen.view()->layoutIfNeeded();
}

void CategorySegmentBar::expandSegmentHeader()
{
    setSegmentHeight(m_screen.maxHeaderHeight);
    if (m_screen.isViewLoaded())
        m_screen.view()->layoutIfNeeded();
}

void CategorySegmentBar::setSegmentHeight(double height)
{
    m_screen.segmentHeigth = height;
    if (m_screen.segmentContainerView)
        m_screen.segmentContainerView->setAlpha((height - m_screen.minHeaderHeight) / (m_screen.maxHeaderHeight - m_screen.minHeaderHeight));
    if (m_screen.isViewLoaded())
        m_screen.view()->setNeedsLayout();
}
