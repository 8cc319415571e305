// AudioSourceSegments: the source segment bar of the audio-file lists (the
// audio files list and the track chooser): its sources, the selected one,
// the bar and the height its container gets.
//
// The sources are read on first use. Set-up builds the bar only when the
// settings turn widgets on: the first source is selected, and the bar shows
// (40 high) only when there are two or more; otherwise the container gets
// height 0 and no source is selected. Main thread only.
#pragma once

#include "Core/PlaylistItem.h"
#include "Views/MenuSegmentView.h"
#include "kit/ui/View.h"

#include <memory>
#include <optional>
#include <vector>

class AudioSourceSegments {
public:
    const std::vector<PlaylistItem>& segmentItems();
    const std::shared_ptr<MenuSegmentView>& segment();
    const std::optional<PlaylistItem>& currentSegmentItem() const { return m_currentSegmentItem; }
    void setCurrentSegmentItem(const PlaylistItem& item) { m_currentSegmentItem = item; }
    // The height of the bar's container (0 hides it).
    double segmentHeigth() const { return m_segmentHeigth; }

    // Colours `container` and builds the bar in it when widgets are on;
    // `screen` is laid out again, and `delegate` hears the bar's choices.
    void setupSegment(kit::View* container, kit::View& screen, std::weak_ptr<MenuSegmentViewDelegate> delegate);
    void setupSegmentMenu(kit::View* container, kit::View& screen, std::weak_ptr<MenuSegmentViewDelegate> delegate);
    // Makes the source at `index` current and selects it in the bar (made now if needed).
    void selectSegment(size_t index);
    // Places `container` at `y` across `width` and the bar inside it; the
    // y below it.
    double layout(kit::View* container, double y, double width) const;

private:
    std::optional<std::vector<PlaylistItem>> m_segmentItems;
    std::shared_ptr<MenuSegmentView> m_segment;
    std::optional<PlaylistItem> m_currentSegmentItem;
    double m_segmentHeigth = MenuSegmentView::height;
};
