// VideoSegmentView: the segment bar in the player's detail-table header,
// 30 points high and as wide as the screen, one segment per entry of the
// settings list videoSengmentItems (copied once, when the bar is made): a
// picture segment for an entry whose note names a bundle image, its title
// otherwise.
//
// Each change of the selection, by touch or from code (an index inside the
// list that differs from the current one), goes to the delegate (held
// weakly: the player owns the bar) and logs "video-segment-" followed by
// the entry's type. Selecting the segment already selected reports
// nothing. Main thread only.
#pragma once

#include "Core/PlaylistItem.h"
#include "Views/StripSegmentedControl.h"
#include "kit/ui/View.h"

#include <memory>
#include <vector>

class VideoSegmentViewDelegate {
public:
    virtual ~VideoSegmentViewDelegate() = default;
    virtual void didSelectedSegmentItemWithItem(const PlaylistItem& item) = 0;
};

class VideoSegmentView : public kit::View {
public:
    static constexpr const char* nibName = "VideoSegmentView";
    static constexpr double height = 30;
    static constexpr double segmentTextSize = 13;

    VideoSegmentView();

    std::shared_ptr<kit::View> containerView() const { return m_containerView.lock(); }
    std::shared_ptr<StripSegmentedControl> menuItems;
    std::vector<PlaylistItem> videoSegment;
    // Held weakly: the delegate usually owns this view.
    std::shared_ptr<VideoSegmentViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<VideoSegmentViewDelegate> delegate) { m_delegate = std::move(delegate); }

    // Selects an index from code; reported like a tap when it changes the selection.
    void selectIndex(int index);

    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);

private:
    std::weak_ptr<VideoSegmentViewDelegate> m_delegate;
    void setupView();
    void didChangeSelection(int newIndex, int oldIndex);

    std::weak_ptr<kit::View> m_containerView;
    int m_selected = 0;
};
