// HomeFeedScroller: the home feed's scrolling, owned by the screen: a
// further page of the video sections near the end of the content, and the
// title bar that folds with the scroll and snaps open or shut when the
// scroll stops. It keeps the scroll state the screen reads: the title bar's
// height, the last offset seen and whether a further page is loading with
// the bottom spinner turning. Main thread only.
#pragma once

#include "kit/ui/ScrollView.h"


class HomeViewController;

class HomeFeedScroller {
public:
    explicit HomeFeedScroller(HomeViewController& screen);

    bool loadNextPageIfNeeded(kit::ScrollView& scrollView);
    void resizeHeaderOnScroll(kit::ScrollView& scrollView);
    void snapHeader();
    void collapseHeader();
    void expandHeader();
    void setHeaderHeight(double height);
    // The page that started the spinner ended (stored, empty or failed).
    void endPaging();

    double headerHeight() const { return m_headerHeight; }
    double previousScrollOffset() const { return m_previousScrollOffset; }
    bool isLoadingPaging() const { return m_isLoadingPaging; }

private:
    void layoutIfLoaded();

    HomeViewController& m_screen;
    double m_headerHeight;
    double m_previousScrollOffset = 0;
    bool m_isLoadingPaging = false;
};
