// SearchSegmentFolding: the search screen's segment bar folding away while
// the result table scrolls on and opening again while it scrolls back.
//
// The bar's height runs between minHeaderHeight (shut) and maxHeaderHeight
// (open) and its container's alpha follows it. While the height changes the
// table's offset is held, so the rows stand still as the bar moves; when a
// scroll ends the bar snaps to whichever end is nearer. The screen owns
// this object, gives it the views it folds and lays the bar out from
// height(). Main thread only.
#pragma once

#include "Home/FoldingBarViews.h"
#include "kit/ui/ScrollView.h"

#include <memory>

class SearchSegmentFolding {
public:
    static constexpr double maxHeaderHeight = 40;
    static constexpr double minHeaderHeight = 0;

    // The views it folds: the bar's container and the screen's root view.
    void attach(const std::shared_ptr<kit::View>& container, const std::shared_ptr<kit::View>& screen);

    // The bar container's height now.
    double height() const { return m_height; }
    void setHeight(double height);
    // Folds or opens the bar by the scroll since the last call.
    void followScroll(kit::ScrollView& scrollView);
    // Opens or shuts the bar, whichever is nearer, in 0.2 seconds.
    void snap();

private:
    FoldingBarViews m_views;
    double m_height = 0;
    double m_previousScrollOffset = 0;
};
