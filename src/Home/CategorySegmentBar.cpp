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
    , m_segmentHeight(CategoryViewController::maxHeaderHeight)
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
    const auto& source = m_screen.sectionItem();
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

void CategorySegmentBar::setupSegmentContainer()
{
    m_screen.segmentContainerView()->setBackgroundColor(CMSConfig::settings().themeStyle.bgColorNavigationBar);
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
    if (m_screen.sectionItem()) {
        // The screen's own copy: the opener's item keeps its note.
        auto source = *m_screen.sectionItem();
        source.note.reset();
        m_screen.showSource(source);
        m_currentSegmentItem = source;
        items.insert(items.begin(), source);
    } else {
        m_currentSegmentItem = items.front();
    }
    if (!m_segment)
        m_segment = std::make_shared<MenuSegmentView>();
    m_segment->setSegmentItems(items);
    if (m_segment->menuItems)
        m_segment->menuItems->setSelectedSegmentIndex(0);
    // The bar holds its delegate weakly: the screen itself, which outlives it.
    m_segment->setDelegate(std::weak_ptr<MenuSegmentViewDelegate>(std::static_pointer_cast<CategoryViewController>(m_screen.shared_from_this())));
    if (items.size() > 1) {
        setSegmentHeight(CategoryViewController::maxHeaderHeight);
        m_screen.segmentContainerView()->addSubview(m_segment);
    } else {
        setSegmentHeight(0);
    }
}

void CategorySegmentBar::updateSegmentHeader(kit::ScrollView& scrollView)
{
    if (!CMSConfig::settings().isEnableWidgets)
        return;
    const double offset = scrollView.contentOffset().y;
    const double delta = offset - m_previousScrollOffset;
    const double frame = scrollView.frame().height();
    const double content = scrollView.contentSize().height;
    const bool forward = delta > 0 && offset > 0;
    const bool back = delta < 0 && offset < content - frame;
    if (!(content > frame + m_segmentHeight - CategoryViewController::minHeaderHeight))
        return;
    double height = m_segmentHeight;
    if (forward)
        height = std::max(CategoryViewController::minHeaderHeight, m_segmentHeight - std::abs(delta));
    else if (back)
        height = std::min(CategoryViewController::maxHeaderHeight, m_segmentHeight + std::abs(delta));
    if (height != m_segmentHeight) {
        setSegmentHeight(height);
        // The rows stay where they were while the bar changes.
        scrollView.setContentOffset({ scrollView.contentOffset().x, m_previousScrollOffset });
    }
    m_previousScrollOffset = offset;
}

void CategorySegmentBar::snapSegmentHeader()
{
    if (m_screen.isViewLoaded())
        m_screen.view()->layoutIfNeeded();
    const bool open = m_segmentHeight > CategoryViewController::minHeaderHeight + (CategoryViewController::maxHeaderHeight - CategoryViewController::minHeaderHeight) * 0.5;
    kit::View::animate(0.2, [this, open] {
        if (open)
            expandSegmentHeader();
        else
            collapseSegmentHeader();
    });
}

void CategorySegmentBar::collapseSegmentHeader()
{
    setSegmentHeight(CategoryViewController::minHeaderHeight);
    if (m_screen.isViewLoaded())
        m_screen.view()->layoutIfNeeded();
}

void CategorySegmentBar::expandSegmentHeader()
{
    setSegmentHeight(CategoryViewController::maxHeaderHeight);
    if (m_screen.isViewLoaded())
        m_screen.view()->layoutIfNeeded();
}

void CategorySegmentBar::setSegmentHeight(double height)
{
    m_segmentHeight = height;
    if (m_screen.segmentContainerView())
        m_screen.segmentContainerView()->setAlpha((height - CategoryViewController::minHeaderHeight) / (CategoryViewController::maxHeaderHeight - CategoryViewController::minHeaderHeight));
    if (m_screen.isViewLoaded())
        m_screen.view()->setNeedsLayout();
}

void CategorySegmentBar::selectSegmentItem(const PlaylistItem& item)
{
    if (m_currentSegmentItem && item.key == m_currentSegmentItem->key)
        return;
    m_currentSegmentItem = item;
    m_screen.videoLoader().restart();
    m_screen.showSource(item);
    m_screen.loadData();
}
