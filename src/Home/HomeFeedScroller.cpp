#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Home/HomeFeedScroller.h"
#include "Home/HomeViewController.h"
#include "Views/HeaderView.h"

#include <algorithm>
#include <cmath>

HomeFeedScroller::HomeFeedScroller(HomeViewController& screen)
    : m_screen(screen)
    , m_headerHeight(HomeViewController::maxHeaderHeight)
{
}

bool HomeFeedScroller::loadNextPageIfNeeded(kit::ScrollView& scrollView)
{
    const double end = scrollView.contentSize().height - scrollView.frame().height() - HomeViewController::pagingDistance;
    if (scrollView.contentOffset().y < end || !CMSConfig::settings().isEnableLoadMore)
        return false;
    const auto& feed = m_screen.feed();
    if (!feed || feed->isLoadingData() || !feed->isShouldLoadMore())
        return false;
    m_isLoadingPaging = true;
    m_screen.loadingBottom()->setHidden(false);
    m_screen.loadingBottom()->startAnimating();
    // Each video section with a further page appends it.
    feed->loadNextPage();
    AnaEvent::logEvent("home-paging");
    return true;
}

void HomeFeedScroller::resizeHeaderOnScroll(kit::ScrollView& scrollView)
{
    if (loadNextPageIfNeeded(scrollView) || !CMSConfig::settings().isEnableWidgets)
        return;
    const double y = scrollView.contentOffset().y;
    const double diff = y - m_previousScrollOffset;
    const double contentHeight = scrollView.contentSize().height;
    const double frameHeight = scrollView.frame().height();
    const bool movingDown = diff > 0 && y > 0;
    const bool movingUp = diff < 0 && y < contentHeight - frameHeight;
    if (!(contentHeight > frameHeight + m_headerHeight - HomeViewController::minHeaderHeight))
        return;
    double height = m_headerHeight;
    if (movingDown)
        height = std::max(HomeViewController::minHeaderHeight, m_headerHeight - std::abs(diff));
    else if (movingUp)
        height = std::min(HomeViewController::maxHeaderHeight, m_headerHeight + std::abs(diff));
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
    const bool open = m_headerHeight > HomeViewController::minHeaderHeight + (HomeViewController::maxHeaderHeight - HomeViewController::minHeaderHeight) * 0.5;
    kit::View::animate(0.2, [this, open] {
        if (open)
            expandHeader();
        else
            collapseHeader();
    });
}

void HomeFeedScroller::collapseHeader()
{
    setHeaderHeight(HomeViewController::minHeaderHeight);
    layoutIfLoaded();
}

void HomeFeedScroller::expandHeader()
{
    setHeaderHeight(HomeViewController::maxHeaderHeight);
    layoutIfLoaded();
}

void HomeFeedScroller::setHeaderHeight(double height)
{
    m_headerHeight = height;
    if (m_screen.headerView())
        m_screen.headerView()->setAlpha((height - HomeViewController::minHeaderHeight) / (HomeViewController::maxHeaderHeight - HomeViewController::minHeaderHeight));
    if (m_screen.isViewLoaded())
        m_screen.view()->setNeedsLayout();
}

void HomeFeedScroller::endPaging()
{
    m_isLoadingPaging = false;
    m_screen.loadingBottom()->stopAnimating();
}

void HomeFeedScroller::layoutIfLoaded()
{
    if (m_screen.isViewLoaded())
        m_screen.view()->layoutIfNeeded();
}
