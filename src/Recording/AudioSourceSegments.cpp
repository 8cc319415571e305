/*
 * Keeps the source list, the bar and the container height in step. Setting up decides whether
 * there is a bar and selects the first source; layout then turns the stored height into frames, so
 * set-up has to come first. The list and the bar are made on first use and kept, so settings that
 * change later do not alter the sources.
 */
#include "Recording/AudioSourceSegments.h"

#include "Core/CMSConfig.h"
#include "Recording/AudioSources.h"
#include "kit/base/Checks.h"

const std::vector<PlaylistItem>& AudioSourceSegments::segmentItems()
{
    if (!m_segmentItems)
        m_segmentItems = audioSourceItems();
    return *m_segmentItems;
}

const std::shared_ptr<MenuSegmentView>& AudioSourceSegments::segment()
{
    if (!m_segment)
        m_segment = std::make_shared<MenuSegmentView>();
    return m_segment;
}

void AudioSourceSegments::setupSegment(kit::View* container, kit::View& screen,
    std::weak_ptr<MenuSegmentViewDelegate> delegate)
{
    KIT_ASSERT_MAIN_THREAD();
    if (!container)
        return;
    container->setBackgroundColor(CMSConfig::settings().themeStyle.bgColorNavigationBar);
    if (CMSConfig::settings().isEnableWidgets)
        setupSegmentMenu(container, screen, std::move(delegate));
    else
        m_segmentHeigth = 0;
}

void AudioSourceSegments::setupSegmentMenu(kit::View* container, kit::View& screen,
    std::weak_ptr<MenuSegmentViewDelegate> delegate)
{
    const auto& items = segmentItems();
    if (items.empty())
        return;
    m_currentSegmentItem = items.front();
    auto& bar = segment();
    bar->setSegmentItems(items);
    bar->menuItems->setSelectedSegmentIndex(0);
    bar->setDelegate(std::move(delegate));
    // A single source is still made current and given to the bar, but the bar gets no superview.
    if (items.size() > 1) {
        m_segmentHeigth = MenuSegmentView::height;
        if (container)
            container->addSubview(bar);
    } else {
        m_segmentHeigth = 0;
    }
    screen.setNeedsLayout();
}

void AudioSourceSegments::selectSegment(size_t index)
{
    // The index is not checked: it must be below segmentItems().size().
    m_currentSegmentItem = segmentItems()[index];
    auto& bar = segment();
    // A bar made just now has no segments, and needs them before one can be selected.
    if (!bar->segmentItems)
        bar->setSegmentItems(segmentItems());
    bar->menuItems->setSelectedSegmentIndex(static_cast<int>(index));
}

double AudioSourceSegments::layout(kit::View* container, double y, double width) const
{
    if (container) {
        container->setFrame({ 0, y, width, m_segmentHeigth });
        if (m_segment)
            m_segment->setFrame({ 0, 0, width, MenuSegmentView::height });
    }
    // With y 64 and a height of 40 the next view starts at 104; with height 0 it starts at 64.
    return y + m_segmentHeigth;
}
