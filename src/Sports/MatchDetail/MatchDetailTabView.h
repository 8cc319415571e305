// MatchDetailTabView: the tab menu of the match detail screen, one segment
// per item of the setting `matchDetailSegmentItems` (a picture segment when
// the item's note names a bundle image, else its title).
//
// A pick of another segment, by touch or by selectIndex(), goes to the
// delegate; moveSelectionMark() follows the paging view silently. Built
// once from the setting; without items the view stays empty (no control).
// Main thread only.
#pragma once

#include "Sports/MatchDetail/MatchDetailTabViewDelegate.h"
#include "Views/StripSegmentedControl.h"
#include "kit/ui/View.h"

#include <memory>

class MatchDetailTabView : public kit::View {
public:
    static constexpr double titleFontSize = 15;
    static constexpr double height = 40;

    MatchDetailTabView();
    explicit MatchDetailTabView(const kit::Rect& frame);

    // The segments; none until set up with a page list.
    std::shared_ptr<StripSegmentedControl> menuItems;
    std::weak_ptr<MatchDetailTabViewDelegate> delegate;

    // Selects the segment (the delegate hears of a change) and moves the mark.
    void selectIndex(int index);
    // Moves the mark to the segment without telling the delegate.
    void moveSelectionMark(int index);

private:
    void setupViews();
    void didPickSegment(int index);

    bool m_movingSilently = false;
};
