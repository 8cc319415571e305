// CategorySegmentBar: the category list's segment menu (the source, the
// settings' related sources and the latest bookmarks) and the bar holding
// it, owned by the screen. The bar folds with the scroll and snaps open or
// shut when the scroll stops; it keeps the screen's bar height and last
// offset. Main thread only.
#pragma once

#include "Core/PlaylistItem.h"
#include "kit/ui/ScrollView.h"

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

private:
    CategoryViewController& m_screen;
    std::optional<std::vector<PlaylistItem>> m_segmentItems;
};
