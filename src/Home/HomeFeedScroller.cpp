#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Home/HomeFeedScroller.h"
#include "Home/HomeViewController.h"
#include "Views/HeaderView.h"

#include <algorithm>
#include <cmath>

HomeFeedScroller::HomeFeedScroller(HomeViewController& screen)
    : m_screen(screen)
{
}

bool HomeFeedScroller::loadNextPageIfNeeded(kit::ScrollView& scrollView)
{
    const double end = scrollView.contentSize().height - scrollView.frame().height() - m_screen.pagingDistance;
    if (scrollView.contentOffset().y < end || !CMSConfig::settings().isEnableLoadMore)
        return false;
    if (!m_screen.feed || m_screen.feed->loadingData || !m_screen.feed->isShouldLoadMore())
        return false;
    m_screen.isLoadingPaging = true;
    if (m_screen.loadingBottom) {
        m_screen.loadingBottom->setHidden(false);
        m_screen.loadingBottom->startAnimating();
    }
    // Each video section with a further page appends it.
    m_screen.feed->loadNextPage();
    AnaEvent::logEvent("home-paging");
    return true;
}

void HomeFeedScroller::resizeHeaderOnScroll(kit::ScrollView& scrollView)
{
    if (loadNextPageIfNeeded(scrollView) || !CMSConfig::settings().isEnableWidgets)
        return;
    const double y = scrollView.contentOffset().y;
    const double diff = y - m_screen.previousScrollOffset;
    const double contentHeight = scrollView.contentSize().height;
    const double frameHeight = scrollView.frame().height();
    const bool movingDown = diff > 0 && y > 0;
    const bool movingUp = diff < 0 && y < contentHeight - frameHeight;
    if (!(contentHeight > frameHeight + m_screen.segmentHeigth - m_screen.minHeaderHeight))
        return;
    double height = m_screen.segmentHeigth;
    if (movingDown)
        height = std::max(m_screen.minHeaderHeight, m_screen.segmentHeigth - std::abs(diff));
    else if (movingUp)
        height = std::min(m_screen.maxHeaderHeight, m_screen.segmentHeigth + std::abs(diff));
    if (height != m_screen.segmentHeigth) {
        setHeaderHeight(height);
        // The height change absorbs the movement.
        scrollView.setContentOffset({ scrollView.contentOffset().x, m_screen.previousScrollOffset });
    }
    m_screen.previousScrollOffset = scrollView.contentOffset().y;
}

void HomeFeedScroller::snapHeader()
{
    layoutIfLoaded();
    const bool open = m_screen.segmentHeigth > m_screen.minHeaderHeight + (m_screen.maxHeaderHeight - m_screen.minHeaderHeight) * 0.5;
    kit::View::animate(0.2, [this, open] {
        if (open)
            expandHeader();
        else
            collapseHeader();
    });
}

void HomeFeedScroller::collapseHeader()
{
    setHeaderHeight(m_screen.minHeaderHeight);
    layoutIfLoaded();
}

void HomeFeedScroller::expandHeader()
{
    setHeaderHeight(m_screen.maxHeaderHeight);
    layoutIfLoaded();
}

void HomeFeedScroller::setHeaderHeight(double height)
{
    m_screen.segmentHeigth = height;
    if (m_screen.headerView)
        m_screen.headerView->setAlpha((height - m_screen.minHeaderHeight) / (m_screen.maxHeaderHeight - m_screen.minHeaderHeight));
    if (m_screen.isViewLoaded())
        m_screen.view()->setNeedsLayout();
}

void HomeFeedScroller::layoutIfLoaded()
{
    if (m_screen.isViewLoaded())
        m_screen.view()->layoutIfNeeded();
}
