/*
 * Turns scroll positions into two effects: a request for the next page near the end of the
 * content, and a title bar that shrinks or grows with the movement. A scroll event tries paging
 * first, and an event that starts a page leaves the bar alone. All height changes go through
 * setHeaderHeight, which also sets the alpha and asks for a layout. The feed has to be given
 * through useFeed before paging can start, and endPaging must follow each started page to stop the
 * spinner.
 */
#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Home/HomeFeedScroller.h"
#include "Home/HomeFeedLoader.h"

#include <algorithm>
#include <cmath>

HomeFeedScroller::HomeFeedScroller(std::shared_ptr<kit::ActivityIndicatorView> spinner)
    : m_spinner(std::move(spinner))
{
}

void HomeFeedScroller::attach(std::weak_ptr<kit::View> titleBar, std::weak_ptr<kit::View> root)
{
    m_titleBar = std::move(titleBar);
    m_root = std::move(root);
}

bool HomeFeedScroller::loadNextPageIfNeeded(kit::ScrollView& scrollView)
{
    // With 2000 points of content in a 600-point frame, paging starts at offset 1300, that value
    // included. Content shorter than the frame gives a negative end, so offset 0 already qualifies
    // and the feed's own checks decide.
    const double end = scrollView.contentSize().height - scrollView.frame().height() - pagingDistance;
    if (scrollView.contentOffset().y < end || !CMSConfig::settings().isEnableLoadMore)
        return false;
    const auto& feed = m_feed;
    // The feed's loading state is what stops repeated requests while scrolling goes on near the
    // end. m_isLoadingPaging is just reported to the outside and is not tested here.
    if (!feed || feed->isLoadingData() || !feed->isShouldLoadMore())
        return false;
    m_isLoadingPaging = true;
    m_spinner->setHidden(false);
    m_spinner->startAnimating();
    // Each video section with a further page appends it.
    feed->loadNextPage();
    AnaEvent::logEvent("home-paging");
    return true;
}

void HomeFeedScroller::resizeHeaderOnScroll(kit::ScrollView& scrollView)
{
    // Returning here leaves the previous offset as it was, so the next difference also includes
    // this event's movement.
    if (loadNextPageIfNeeded(scrollView) || !CMSConfig::settings().isEnableWidgets)
        return;
    const double y = scrollView.contentOffset().y;
    const double diff = y - m_previousScrollOffset;
    const double contentHeight = scrollView.contentSize().height;
    const double frameHeight = scrollView.frame().height();
    const bool movingDown = diff > 0 && y > 0;
    const bool movingUp = diff < 0 && y < contentHeight - frameHeight;
    // Folding needs enough content to scroll: a 600-point frame with the bar at 44 needs more than
    // 644 points.
    if (!(contentHeight > frameHeight + m_headerHeight - minHeaderHeight))
        return;
    double height = m_headerHeight;
    if (movingDown)
        height = std::max(minHeaderHeight, m_headerHeight - std::abs(diff));
    else if (movingUp)
        height = std::min(maxHeaderHeight, m_headerHeight + std::abs(diff));
    if (height != m_headerHeight) {
        setHeaderHeight(height);
        // The height change absorbs the movement.
        scrollView.setContentOffset({ scrollView.contentOffset().x, m_previousScrollOffset });
    }
    m_previousScrollOffset = scrollView.contentOffset().y;
}

void HomeFeedScroller::snapHeader()
{
    layoutIfLoaded();
    // The halfway point is 22: a bar at 23 opens, while one at exactly 22 closes.
    const bool open = m_headerHeight > minHeaderHeight + (maxHeaderHeight - minHeaderHeight) * 0.5;
    kit::View::animate(0.2, [this, open] {
        if (open)
            expandHeader();
        else
            collapseHeader();
    });
}

void HomeFeedScroller::collapseHeader()
{
    setHeaderHeight(minHeaderHeight);
    layoutIfLoaded();
}

void HomeFeedScroller::expandHeader()
{
    setHeaderHeight(maxHeaderHeight);
    layoutIfLoaded();
}

void HomeFeedScroller::setHeaderHeight(double height)
{
    // The height is stored even when both views are gone, so the state stays correct without them.
    m_headerHeight = height;
    if (auto titleBar = m_titleBar.lock())
        titleBar->setAlpha((height - minHeaderHeight) / (maxHeaderHeight - minHeaderHeight));
    if (auto root = m_root.lock())
        root->setNeedsLayout();
}

void HomeFeedScroller::endPaging()
{
    m_isLoadingPaging = false;
    m_spinner->stopAnimating();
}

void HomeFeedScroller::layoutIfLoaded()
{
    if (auto root = m_root.lock())
        root->layoutIfNeeded();
}
