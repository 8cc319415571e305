// ScrollView: a viewport onto content larger than itself.
//
// The content offset is the bounds origin, so subviews sit in content
// coordinates. Dragging comes from the scroll view's own pan recogniser:
// moves shift the offset (rubber-banding past the edges only when bouncing);
// on release the delegate's willEndDragging may rewrite the target offset,
// paging snaps it to a page, the offset jumps to the target at once and
// didEndDecelerating follows after the deceleration time on the run loop's
// clock, as animations do.
#pragma once

#include "kit/ui/PanGestureRecognizer.h"
#include "kit/ui/View.h"

#include <memory>

namespace kit {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) { }
    virtual void scrollViewWillBeginDragging(ScrollView&) { }
    // velocity in points per millisecond, as the platform reports it.
    virtual void scrollViewWillEndDragging(ScrollView&, Point /*velocity*/, Point& /*targetContentOffset*/) { }
    virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) { }
    virtual void scrollViewWillBeginDecelerating(ScrollView&) { }
    virtual void scrollViewDidEndDecelerating(ScrollView&) { }
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) { }
    virtual bool scrollViewShouldScrollToTop(ScrollView&) { return true; }
    virtual void scrollViewDidScrollToTop(ScrollView&) { }
};

class ScrollView : public View {
public:
    static constexpr double decelerationDuration = 0.3;
    static constexpr double scrollAnimationDuration = 0.3;

    ScrollView();
    explicit ScrollView(const Rect& frame);

    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point);
    // Animated: didScroll now, didEndScrollingAnimation after the animation.
    void setContentOffset(Point, bool animated);
    Size contentSize() const { return m_contentSize; }
    virtual void setContentSize(Size size) { m_contentSize = size; }
    EdgeInsets contentInset() const { return m_contentInset; }
    void setContentInset(EdgeInsets insets) { m_contentInset = insets; }
    // The content inset plus, for a vertical list, how far the window's
    // bottom overlays reach over it: the room the content scrolls within.
    EdgeInsets adjustedContentInset() const;
    // The smallest and largest offsets the content allows.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;
    void scrollRectToVisible(const Rect&, bool animated);
    // The scroll-to-top gesture (a status-bar tap).
    void scrollToTop();

    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled);
    bool isPagingEnabled = false;
    bool bounces = true;
    bool alwaysBounceVertical = false;
    bool alwaysBounceHorizontal = false;
    bool showsVerticalScrollIndicator = true;
    bool showsHorizontalScrollIndicator = true;
    bool scrollsToTop = true;
    bool delaysContentTouches = true;
    double decelerationRate = 0.998;
    std::optional<Color> indicatorColor;

    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }
    bool isTracking() const { return m_dragging; }

    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<ScrollViewDelegate> delegate() const { return m_delegate.lock(); }
    const std::shared_ptr<PanGestureRecognizer>& panGestureRecognizer() const { return m_pan; }

protected:
    // Subclasses (tables, collections) refresh visible content here.
    virtual void didChangeContentOffset() { }
    // Whether the content runs top to bottom (a list), so overlays at the
    // window's bottom must not hide its end; sideways strips answer false.
    virtual bool isVerticalList() const;

private:
    void handlePan(PanGestureRecognizer&);
    Point clamped(Point) const;
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;

    Size m_contentSize;
    EdgeInsets m_contentInset;
    bool m_scrollEnabled = true;
    bool m_dragging = false;
    bool m_decelerating = false;
    int m_decelerationGeneration = 0;
    Point m_dragStartOffset;
    std::weak_ptr<ScrollViewDelegate> m_delegate;
    std::shared_ptr<PanGestureRecognizer> m_pan;
};

} // namespace kit
