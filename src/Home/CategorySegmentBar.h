// CategorySegmentBar: the category list's segment menu (the source, the
// settings' related sources and the latest bookmarks) and the bar holding
// it, owned by the screen. The bar folds with the scroll and snaps open or
// shut when the scroll stops. It keeps the menu, the selected segment, the
// bar's height and the last offset seen; the screen reads them through its
// getters. Main thread only.
#pragma once

#include "Core/PlaylistItem.h"
#include "Views/MenuSegmentView.h"
#include "kit/ui/ScrollView.h"

#include <memory>
#include <optional>
#include <vector>

class CategoryViewController;

class CategorySegmentBar {
public:
    explicit CategorySegmentBar(CategoryViewController& screen);

    // Made on first use.
    const std::vector<PlaylistItem>& segmentItems();
    std::vector<PlaylistItem> makeSegmentItems() const;
    void setupSegmentContainer();
    void setupSegmentMenu();
    void updateSegmentHeader(kit::ScrollView& scrollView);
    void snapSegmentHeader();
    void collapseSegmentHeader();
    void expandSegmentHeader();
    void setSegmentHeight(double height);
    // A segment was picked: a new one becomes the screen's source and loads
    // afresh; the selected one again does nothing.
    void selectSegmentItem(const PlaylistItem& item);

    double segmentHeight() const { return m_segmentHeight; }
    double previousScrollOffset() const { return m_previousScrollOffset; }
    const std::optional<PlaylistItem>& currentSegmentItem() const { return m_currentSegmentItem; }
    const std::shared_ptr<MenuSegmentView>& segment() const { return m_segment; }

private:
    CategoryViewController& m_screen;
    std::optional<std::vector<PlaylistItem>> m_segmentItems;
    std::optional<PlaylistItem> m_currentSegmentItem;
    std::shared_ptr<MenuSegmentView> m_segment;
    double m_segmentHeight;
    double m_previousScrollOffset = 0;
};
