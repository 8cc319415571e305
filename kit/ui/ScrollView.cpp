/*
 * Moves the viewport by changing the bounds origin, from code or from the pan. Every offset change
 * ends in the one-argument setContentOffset, which updates the bounds, then the subclass hook,
 * then the delegate. A drag works from the offset saved at its start; its release picks a target,
 * jumps there and reports the end of deceleration later from the main queue. A generation number
 * cancels that late report when a new drag begins.
 */
#include "kit/ui/ScrollView.h"

#include "kit/base/Queue.h"
#include "kit/ui/Window.h"

#include <algorithm>

#include <cmath>

namespace kit {

ScrollView::ScrollView()
    : ScrollView(Rect {})
{
}

ScrollView::ScrollView(const Rect& frame)
    : View(frame)
    , m_pan(std::make_shared<PanGestureRecognizer>())
{
    setClipsToBounds(true);
    m_pan->cancelsTouchesInView = true;
    m_pan->addTarget([this](GestureRecognizer& g) { handlePan(static_cast<PanGestureRecognizer&>(g)); });
    addGestureRecognizer(m_pan);
}

void ScrollView::setScrollEnabled(bool enabled)
{
    m_scrollEnabled = enabled;
    m_pan->setEnabled(enabled);
}

bool ScrollView::isVerticalList() const
{
    // Uses the plain inset, because adjustedContentInset calls this method and would recurse
    // without end.
    return alwaysBounceVertical || m_contentSize.height + m_contentInset.top + m_contentInset.bottom > bounds().height();
}

EdgeInsets ScrollView::adjustedContentInset() const
{
    EdgeInsets insets = m_contentInset;
    if (auto* shown = window(); shown && isVerticalList())
        insets.bottom += std::max(0.0, shown->bottomOverlayCover(*this));
    return insets;
}

Point ScrollView::minimumContentOffset() const { return { -m_contentInset.left, -m_contentInset.top }; }

Point ScrollView::maximumContentOffset() const
{
    Point min = minimumContentOffset();
    const EdgeInsets insets = adjustedContentInset();
    // The outer max keeps the upper limit from falling below the lower one, as std::clamp
    // requires. Content 300 high in a 500 viewport gives -200, raised to 0; content 1000 high with
    // a bottom inset of 50 gives 550.
    return { std::max(min.x, m_contentSize.width + insets.right - bounds().width()),
        std::max(min.y, m_contentSize.height + insets.bottom - bounds().height()) };
}

Point ScrollView::clamped(Point p) const
{
    Point min = minimumContentOffset(), max = maximumContentOffset();
    return { std::clamp(p.x, min.x, max.x), std::clamp(p.y, min.y, max.y) };
}

bool ScrollView::canScrollHorizontally() const
{
    return alwaysBounceHorizontal || m_contentSize.width + m_contentInset.left + m_contentInset.right > bounds().width();
}

bool ScrollView::canScrollVertically() const
{
    const EdgeInsets insets = adjustedContentInset();
    return alwaysBounceVertical || m_contentSize.height + insets.top + insets.bottom > bounds().height();
}

void ScrollView::setContentOffset(Point offset)
{
    Rect b = bounds();
    // An unchanged offset makes no callbacks. The new one is not clamped here, so callers that
    // must stay within the limits clamp first.
    if (b.origin == offset)
        return;
    b.origin = offset;
    setBounds(b);
    didChangeContentOffset();
    if (auto d = delegate())
        d->scrollViewDidScroll(*this);
}

void ScrollView::setContentOffset(Point offset, bool animated)
{
    setContentOffset(offset);
    if (!animated)
        return;
    // Scheduled even if the offset did not change, so a caller waiting for the end of the
    // animation still hears it.
    mainQueue().asyncAfter(scrollAnimationDuration, weakBind(*this, [](ScrollView& self) {
        if (auto d = self.delegate())
            d->scrollViewDidEndScrollingAnimation(self);
    }));
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated)
{
    Point offset = contentOffset();
    Rect b = bounds();
    // What the bottom overlays cover is not in view.
    b.size.height = std::max(0.0, b.height() - (adjustedContentInset().bottom - m_contentInset.bottom));
    if (rect.minX() < b.minX())
        offset.x = rect.minX();
    else if (rect.maxX() > b.maxX())
        offset.x = rect.maxX() - b.width();
    if (rect.minY() < b.minY())
        offset.y = rect.minY();
    else if (rect.maxY() > b.maxY())
        offset.y = rect.maxY() - b.height();
    setContentOffset(clamped(offset), animated);
}

void ScrollView::scrollToTop()
{
    auto d = delegate();
    if (!scrollsToTop || (d && !d->scrollViewShouldScrollToTop(*this)))
        return;
    setContentOffset({ contentOffset().x, minimumContentOffset().y });
    if (d)
        d->scrollViewDidScrollToTop(*this);
}

void ScrollView::handlePan(PanGestureRecognizer& pan)
{
    auto keep = weak_from_this().lock(); // alive through the calls, when shared
    auto d = delegate();
    switch (pan.state()) {
    case GestureRecognizer::State::Began:
        // Outdates the end report of a coast still pending, so the delegate gets no
        // didEndDecelerating in the middle of the new drag.
        ++m_decelerationGeneration;
        m_decelerating = false;
        m_dragging = true;
        m_dragStartOffset = contentOffset();
        if (d)
            d->scrollViewWillBeginDragging(*this);
        [[fallthrough]];
    case GestureRecognizer::State::Changed: {
        Point t = pan.translation(this);
        // The translation is applied to the drag's start offset, not to the current one, so moves
        // do not add up twice: from 100, a translation of 30 gives 70.
        Point offset = m_dragStartOffset;
        if (canScrollHorizontally())
            offset.x -= t.x;
        if (canScrollVertically())
            offset.y -= t.y;
        if (!bounces)
            offset = clamped(offset);
        setContentOffset(offset);
        break;
    }
    case GestureRecognizer::State::Ended:
    case GestureRecognizer::State::Cancelled: {
        Point v = pan.velocity(this);
        if (!canScrollHorizontally())
            v.x = 0;
        if (!canScrollVertically())
            v.y = 0;
        // Where the content would coast to: the platform's projection of a
        // decelerating scroll.
        double coast = decelerationRate / (1 - decelerationRate) / 1000;
        Point target { contentOffset().x - v.x * coast, contentOffset().y - v.y * coast };
        // The size checks keep snap from dividing by zero.
        if (isPagingEnabled && bounds().width() > 0 && bounds().height() > 0) {
            auto snap = [](double current, double start, double page, double velocity) {
                // Counts from the page where the drag began, so one drag turns at most one page.
                // With pages of 375, a drag from 375 to 500 released at -300 goes to page 2,
                // offset 750; released at rest it returns to 375. A drag more than half a page
                // forward goes on even when flicked back, since that test comes first.
                double startPage = std::round(start / page);
                double delta = (current - start) / page;
                double next = startPage;
                if (velocity < -0.1 || delta > 0.5)
                    next = startPage + 1;
                else if (velocity > 0.1 || delta < -0.5)
                    next = startPage - 1;
                return next * page;
            };
            target = { snap(contentOffset().x, m_dragStartOffset.x, bounds().width(), v.x),
                snap(contentOffset().y, m_dragStartOffset.y, bounds().height(), v.y) };
            // An axis that cannot scroll keeps its offset instead of being snapped to a page.
            if (!canScrollHorizontally())
                target.x = contentOffset().x;
            if (!canScrollVertically())
                target.y = contentOffset().y;
        }
        target = clamped(target);
        if (d)
            d->scrollViewWillEndDragging(*this, { -v.x / 1000, -v.y / 1000 }, target);
        m_dragging = false;
        // When the target is the current offset there is nothing to coast, and the deceleration
        // callbacks are skipped.
        bool decelerate = target != contentOffset();
        if (d)
            d->scrollViewDidEndDragging(*this, decelerate);
        if (!decelerate)
            break;
        m_decelerating = true;
        if (d)
            d->scrollViewWillBeginDecelerating(*this);
        setContentOffset(target);
        // The block keeps its own number and does nothing if a later drag or release has moved the
        // counter on.
        int generation = ++m_decelerationGeneration;
        mainQueue().asyncAfter(decelerationDuration, weakBind(*this, [generation](ScrollView& self) {
            if (self.m_decelerationGeneration != generation)
                return;
            self.m_decelerating = false;
            if (auto delegate = self.delegate())
                delegate->scrollViewDidEndDecelerating(self);
        }));
        break;
    }
    default:
        break;
    }
}

} // namespace kit
