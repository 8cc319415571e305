// HomeFeedScroller: the home feed's scrolling, owned by the screen: a
// further page of the video sections near the end of the content, and the
// title bar that folds with the scroll and snaps open or shut when the
// scroll stops. It keeps the scroll state the screen reads: the title bar's
// height, the last offset seen and whether a further page is loading with
// the bottom spinner turning. It is given the views it changes (the spinner
// when made, the title bar and the screen's view once loaded, held weakly)
// and never knows the screen. Main thread only.
#pragma once

#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/ScrollView.h"

#include <memory>

class HomeFeedLoader;

class HomeFeedScroller {
public:
    // The title bar's visible height, between these bounds.
    static constexpr double maxHeaderHeight = 44;
    static constexpr double minHeaderHeight = 0;
    // Paging starts this close to the end of the content.
    static constexpr double pagingDistance = 100;

    explicit HomeFeedScroller(std::shared_ptr<kit::ActivityIndicatorView> spinner);

    void useFeed(std::shared_ptr<HomeFeedLoader> feed) { m_feed = std::move(feed); }
    // The title bar whose alpha follows its height and the view laid out again.
    void attach(std::weak_ptr<kit::View> titleBar, std::weak_ptr<kit::View> root);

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

    std::shared_ptr<kit::ActivityIndicatorView> m_spinner;
    std::shared_ptr<HomeFeedLoader> m_feed;
    std::weak_ptr<kit::View> m_titleBar;
    std::weak_ptr<kit::View> m_root;
    double m_headerHeight = maxHeaderHeight;
    double m_previousScrollOffset = 0;
    bool m_isLoadingPaging = false;
};
