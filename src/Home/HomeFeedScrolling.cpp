// The home feed's scrolling: a further page of the video sections near the
// end of the content, and the title bar that folds with the scroll and
// snaps open or shut when the scroll stops.
#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Home/HomeViewController.h"
#include "Views/HeaderView.h"

#include <algorithm>
#include <cmath>

// The three scroll callbacks share the work: this one moves the bar with the finger, and the two
// below settle it once movement stops.
void HomeViewController::scrollViewDidScroll(kit::ScrollView& scrollView) { resizeHeaderOnScroll(scrollView); }

void HomeViewController::scrollViewDidEndDecelerating(kit::ScrollView&) { snapHeader(); }

void HomeViewController::scrollViewDidEndDragging(kit::ScrollView&, bool willDecelerate)
{
    // If the list will go on gliding, the snap waits for scrollViewDidEndDecelerating. Snapping
    // now would animate the bar while further scroll events still change its height.
    if (!willDecelerate)
        snapHeader();
}

// True means a page was started by this call, and resizeHeaderOnScroll then skips the bar for that
// event. False covers all other cases, including a page that is already loading.
bool HomeViewController::loadNextPageIfNeeded(kit::ScrollView& scrollView)
{
    const double end = scrollView.contentSize().height - scrollView.frame().height() - pagingDistance;
    if (scrollView.contentOffset().y < end || !CMSConfig::settings().isEnableLoadMore)
        return false;
    if (!feed || feed->loadingData || !feed->isShouldLoadMore())
        return false;
    isLoadingPaging = true;
    // The spinner is optional here: without one the page still loads, and isLoadingPaging still
    // records it.
    if (loadingBottom) {
        loadingBottom->setHidden(false);
        loadingBottom->startAnimating();
    }
    // Each video section with a further page appends it.
    feed->loadNextPage();
    AnaEvent::logEvent("home-paging");
    return true;
}

void HomeViewController::resizeHeaderOnScroll(kit::ScrollView& scrollView)
{
    if (loadNextPageIfNeeded(scrollView) || !CMSConfig::settings().isEnableWidgets)
        return;
    const double y = scrollView.contentOffset().y;
    const double diff = y - previousScrollOffset;
    const double contentHeight = scrollView.contentSize().height;
    const double frameHeight = scrollView.frame().height();
    // The extra conditions leave out the bounce at both ends. An offset at or above the top does
    // not fold the bar, and springing back from beyond the bottom does not open it.
    const bool movingDown = diff > 0 && y > 0;
    const bool movingUp = diff < 0 && y < contentHeight - frameHeight;
    if (!(contentHeight > frameHeight + segmentHeigth - minHeaderHeight))
        return;
    double height = segmentHeigth;
    // From height 44 and offset 100, a scroll to 110 gives a difference of 10 and a height of 34.
    // A jump of 60 would give -16 and is held at 0.
    if (movingDown)
        height = std::max(minHeaderHeight, segmentHeigth - std::abs(diff));
    else if (movingUp)
        height = std::min(maxHeaderHeight, segmentHeigth + std::abs(diff));
    if (height != segmentHeigth) {
        setHeaderHeight(height);
        // The height change absorbs the movement.
        scrollView.setContentOffset({ scrollView.contentOffset().x, previousScrollOffset });
    }
    // Read back from the view, not taken from y, because the offset may just have been put back.
    // In the example it is stored as 100, so the same 10 points are not counted again.
    previousScrollOffset = scrollView.contentOffset().y;
}

void HomeViewController::snapHeader()
{
    // Finishes any pending layout first, so the animation starts from the bar's current place. The
    // layout calls within the animated block then move the views as part of the animation.
    layoutIfLoaded();
    const bool open = segmentHeigth > minHeaderHeight + (maxHeaderHeight - minHeaderHeight) * 0.5;
    kit::View::animate(0.2, [this, open] {
        if (open)
            expandHeader();
        else
            collapseHeader();
    });
}

void HomeViewController::collapseHeader()
{
    setHeaderHeight(minHeaderHeight);
    layoutIfLoaded();
}

void HomeViewController::expandHeader()
{
    setHeaderHeight(maxHeaderHeight);
    layoutIfLoaded();
}

void HomeViewController::setHeaderHeight(double height)
{
    segmentHeigth = height;
    // The alpha is the open share of the bar: 22 of 44 points gives 0.5, and a closed bar is fully
    // transparent.
    if (headerView)
        headerView->setAlpha((height - minHeaderHeight) / (maxHeaderHeight - minHeaderHeight));
    // view() is asked for only once it is loaded, so setting a height early does not force the
    // view to load.
    if (isViewLoaded())
        view()->setNeedsLayout();
}

void HomeViewController::layoutIfLoaded()
{
    if (isViewLoaded())
        view()->layoutIfNeeded();
}
