// CategorySegmentBar: the category list's segment menu (the source, the
// settings' related sources and the latest bookmarks) and the bar holding
// it, owned by the screen. The bar folds with the scroll and snaps open or
// shut when the scroll stops. It keeps the menu, the selected segment, the
// bar's height and the last offset seen, and acts only on the views it is
// given (the container and the screen's root view): what changes the
// screen's source is returned to the screen, never done to it. Main thread
// only.
#pragma once

#include "Core/PlaylistItem.h"
#include "Home/FoldingBarViews.h"
#include "Views/MenuSegmentView.h"
#include "kit/ui/ScrollView.h"

#include <memory>
#include <optional>
#include <vector>

class CategorySegmentBar {
public:
    static constexpr double maxHeight = 40;
    static constexpr double minHeight = 0;

    CategorySegmentBar();

    // The views the bar folds: its container and the screen's root view.
    void attach(const std::shared_ptr<kit::View>& container, const std::shared_ptr<kit::View>& screen);

    // Made on first use, around the screen's source.
    const std::vector<PlaylistItem>& segmentItems(const std::optional<PlaylistItem>& source);
    // Builds the menu when widgets are on, `delegate` hearing its choices;
    // returns the source as the screen shows it from then on (the opener's
    // item without its note), none when the screen keeps what it has.
    std::optional<PlaylistItem> setupSegmentContainer(
        const std::optional<PlaylistItem>& source, std::weak_ptr<MenuSegmentViewDelegate> delegate);
    void updateSegmentHeader(kit::ScrollView& scrollView);
    void snapSegmentHeader();
    void collapseSegmentHeader();
    void expandSegmentHeader();
    void setSegmentHeight(double height);
    // A segment was picked: true when it is a new one, which the screen then
    // shows and loads afresh; the selected one again changes nothing.
    bool selectSegmentItem(const PlaylistItem& item);

    double segmentHeight() const { return m_segmentHeight; }
    double previousScrollOffset() const { return m_previousScrollOffset; }
    const std::optional<PlaylistItem>& currentSegmentItem() const { return m_currentSegmentItem; }
    const std::shared_ptr<MenuSegmentView>& segment() const { return m_segment; }

private:
    std::optional<PlaylistItem> setupSegmentMenu(
        const std::optional<PlaylistItem>& source, std::weak_ptr<MenuSegmentViewDelegate> delegate);
    FoldingBarViews m_views;
    std::optional<std::vector<PlaylistItem>> m_segmentItems;
    std::optional<PlaylistItem> m_currentSegmentItem;
    std::shared_ptr<MenuSegmentView> m_segment;
    double m_segmentHeight = maxHeight;
    double m_previousScrollOffset = 0;
};
