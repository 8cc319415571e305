// HomeFeedScroller: the home feed's scrolling, owned by the screen: a
// further page of the video sections near the end of the content, and the
// title bar that folds with the scroll and snaps open or shut when the
// scroll stops. It keeps the screen's title-bar height and last offset.
// Main thread only.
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

private:
    void layoutIfLoaded();

    HomeViewController& m_screen;
};
