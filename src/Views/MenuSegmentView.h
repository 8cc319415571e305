// MenuSegmentView: a 40-point menu bar, as wide as the screen, with one
// segment per configuration item.
//
// Made from code, it fills itself from the nib "MenuSegmentView" and puts a
// StripSegmentedControl (menuItems) into its container: theme colours, a
// 2-point strip under the whole selected segment, segments at least a third
// of the width, centred when they do not fill it. setSegmentItems builds a
// picture segment for an item whose note names a bundle image and a text
// segment with its title otherwise, and leaves nothing selected. Each
// change of selection to an item, by touch or from code, goes to the
// delegate (held weakly) and logs "segment-" followed by the item's type, with or
// without a delegate. Main thread only.
#pragma once

#include "Core/PlaylistItem.h"
#include "Views/StripSegmentedControl.h"
#include "kit/ui/View.h"

#include <memory>
#include <optional>
#include <vector>

class MenuSegmentViewDelegate {
public:
    virtual ~MenuSegmentViewDelegate() = default;
    virtual void didSelectedSegmentItemWithItem(const PlaylistItem& item) = 0;
};

class MenuSegmentView : public kit::View {
public:
    static constexpr double height = 40;
    static constexpr double segmentTextSize = 16;

    MenuSegmentView();

    std::shared_ptr<kit::View> containerView() const { return m_containerView.lock(); }
    // Made during set-up and present from then on.
    std::shared_ptr<StripSegmentedControl> menuItems;
    // Held weakly: the delegate usually owns this view.
    std::shared_ptr<MenuSegmentViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<MenuSegmentViewDelegate> delegate) { m_delegate = std::move(delegate); }
    // Segment i stands for element i.
    std::optional<std::vector<PlaylistItem>> segmentItems;

    void setSegmentItems(const std::vector<PlaylistItem>& items);
    // The control's report of a newly selected index.
    void didSelectSegmentAtIndex(int index);

    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);

private:
    std::weak_ptr<MenuSegmentViewDelegate> m_delegate;
    void setupView();

    std::weak_ptr<kit::View> m_containerView;
};
