/*
 * Runs the pull-to-refresh strip as a small state machine driven by the table's scroll events. A
 * drag above the first row means pulling; the release either starts loading or falls back to idle.
 * Loading ignores further scrolling until the owner calls finishLoading, and each step reaches the
 * delegate through setState.
 */
#include "Sports/News/PullRefreshView.h"

#include "Core/CMSConfig.h"
#include "Views/AppFont.h"

// The negative y places the strip directly above the content's top edge, out of sight at rest.
PullRefreshView::PullRefreshView(double width)
    : kit::View(kit::Rect { 0, -height, width, height })
    , m_message(std::make_shared<kit::Label>(kit::Rect { 0, 0, width, height }))
{
    setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    m_message->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    m_message->setTextAlignment(kit::TextAlignment::Center);
    m_message->setFont(appFont("-Regular", 13));
    if (auto color = CMSConfig::settings().themeStyle.textColor)
        m_message->setTextColor(*color);
    addSubview(m_message);
}

void PullRefreshView::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    if (m_state == PullRefreshState::loading || !scrollView.isDragging())
        return;
    const double offset = scrollView.contentOffset().y;
    if (offset < 0)
        setState(PullRefreshState::pulling, offset);
    else if (m_state != PullRefreshState::idle)
        setState(PullRefreshState::idle, offset);
}

void PullRefreshView::scrollViewDidEndDragging(kit::ScrollView& scrollView)
{
    if (m_state == PullRefreshState::loading)
        return;
    const double offset = scrollView.contentOffset().y;
    // Offsets grow negative upwards: a release at -60 or -75 starts loading, one at -40 returns to
    // idle.
    if (offset <= threshold()) {
        m_scrollView = std::static_pointer_cast<kit::ScrollView>(scrollView.sharedView());
        kit::EdgeInsets insets = scrollView.contentInset();
        // The extra 60 points of inset hold the strip open; finishLoading must take off the same
        // amount.
        insets.top += height;
        scrollView.setContentInset(insets);
        setState(PullRefreshState::loading, offset);
    } else {
        setState(PullRefreshState::idle, offset);
    }
}

void PullRefreshView::finishLoading()
{
    if (m_state != PullRefreshState::loading)
        return;
    if (auto scrollView = m_scrollView.lock()) {
        kit::EdgeInsets insets = scrollView->contentInset();
        insets.top -= height;
        scrollView->setContentInset(insets);
        // The state is still loading while the offset moves, so a scroll event caused by this is
        // ignored.
        scrollView->setContentOffset({ scrollView->contentOffset().x, -insets.top });
    }
    setState(PullRefreshState::idle, 0);
}

void PullRefreshView::setState(PullRefreshState state, double offset)
{
    // The delegate is told even when the state is unchanged, because its message also depends on
    // the offset.
    m_state = state;
    if (auto listener = delegate.lock())
        listener->pullRefreshViewDidChangeState(*this, state, offset, threshold());
}
