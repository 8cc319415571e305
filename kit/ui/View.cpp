/*
 * Implements the view tree: geometry, parent and child links, layout, coordinate conversion, hit
 * testing and the entry points for animation. A parent owns its children through shared pointers
 * while a child holds a plain pointer back, so both sides have to change together. Bounds, centre
 * and transform are stored, and the frame is worked out from them. Property setters notify
 * Animator before storing a value, and presentation() lays running animations over the stored
 * state. A size change resizes autoresizing children at once and marks layout, which
 * layoutIfNeeded later carries out from the parent down.
 */
#include "kit/ui/Animation.h"
#include "kit/ui/View.h"

#include "kit/base/Checks.h"
#include "kit/base/Queue.h"
#include "kit/ui/Animator.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace kit {

View::View()
    : m_layer(std::make_shared<Layer>())
{
    m_layer->m_view = this;
}

View::View(const Rect& frame)
    : View()
{
    // Written directly, without the setters, so construction records no animation and triggers no
    // layout. A frame of (10, 20, 100, 40) gives a centre of (60, 40).
    m_bounds = { 0, 0, frame.width(), frame.height() };
    m_center = { frame.x() + frame.width() / 2, frame.y() + frame.height() / 2 };
}

View::~View()
{
    // The layer is shared and may outlive the view. Its back pointer is cleared only if it still
    // points here.
    if (m_layer->m_view == this)
        m_layer->m_view = nullptr;
    Animator::viewDestroyed(*this);
    // Children may have other owners and live on, so their plain pointers to this view must not be
    // left dangling. The same goes for the recognisers below.
    for (auto& child : m_subviews)
        child->m_superview = nullptr;
    for (auto& recognizer : m_gestureRecognizers)
        recognizer->attach(nullptr);
}

Rect View::frame() const
{
    // The centre is where the anchor point sits in the superview. With anchor (0.5, 0.5), centre
    // (60, 40) and size 100 × 40, the frame starts at (10, 20).
    const Point anchor = m_layer->anchorPoint;
    double w = m_bounds.width(), h = m_bounds.height();
    if (m_transform.isIdentity())
        return { m_center.x - anchor.x * w, m_center.y - anchor.y * h, w, h };
    // The bounding box of the transformed bounds around the anchor.
    Point corners[4] = { { -anchor.x * w, -anchor.y * h }, { (1 - anchor.x) * w, -anchor.y * h },
        { -anchor.x * w, (1 - anchor.y) * h }, { (1 - anchor.x) * w, (1 - anchor.y) * h } };
    // Starting from extreme values lets the first corner set all four limits. If the view above is
    // scaled by 2, its corners lie at ±100 and ±40 from the centre, so the frame is (-40, 0, 200,
    // 80).
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (auto c : corners) {
        Point p = m_transform.apply(c);
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return { m_center.x + x0, m_center.y + y0, x1 - x0, y1 - y0 };
}

void View::setFrame(const Rect& frame)
{
    const Point anchor = m_layer->anchorPoint;
    Rect b = m_bounds;
    const AffineTransform& t = m_transform;
    // With rotation, skew or a zero scale the bounds can't be found by dividing the frame by the
    // scale. The frame's size is then used as the bounds size, and frame() may return a different
    // rectangle afterwards.
    if (t.isIdentity() || t.b != 0 || t.c != 0 || t.a == 0 || t.d == 0) {
        b.size = frame.size;
        setCenter({ frame.x() + anchor.x * frame.width(), frame.y() + anchor.y * frame.height() });
        setBounds(b);
        return;
    }
    // Scaled and moved: the bounds and centre whose transformed box is the frame.
    b.size = { frame.width() / std::abs(t.a), frame.height() / std::abs(t.d) };
    // Distance from the centre to the left edge of the transformed box; min picks the right side
    // when a negative scale mirrors the view. With scale 2, anchor 0.5 and a frame 200 wide at x
    // 0, the bounds are 100 wide, left is -100 and the centre goes to x 100.
    double left = std::min(t.a * -anchor.x * b.width(), t.a * (1 - anchor.x) * b.width()) + t.tx;
    double top = std::min(t.d * -anchor.y * b.height(), t.d * (1 - anchor.y) * b.height()) + t.ty;
    setCenter({ frame.x() - left, frame.y() - top });
    setBounds(b);
}

void View::setBounds(const Rect& bounds)
{
    KIT_ASSERT_MAIN_THREAD();
    Size old = m_bounds.size;
    // Must come before the store, while the view still holds the old value. During recording even
    // an unchanged value is reported; the other property setters follow the same pattern.
    if (bounds != m_bounds || Animator::isRecording())
        willChange(AnimatedProperty::Bounds);
    m_bounds = bounds;
    // Only a new size affects layout. Moving the bounds origin, as scrolling does, leaves the
    // children's frames alone.
    if (old != bounds.size) {
        m_needsLayout = true;
        resizeSubviews(old);
        // A view's constraints are applied by its parent, so the parent has to run layout again to
        // put this view back where they say.
        if (auto parent = superview(); parent && !m_constraints.empty())
            parent->setNeedsLayout();
    }
}

std::shared_ptr<View> View::superview() const
{
    // Turns the plain pointer into a shared one. The result is null for a root, and also when the
    // parent isn't held by a shared_ptr or is already being destroyed.
    return m_superview ? std::static_pointer_cast<View>(m_superview->weak_from_this().lock()) : nullptr;
}

void View::setCenter(Point center)
{
    KIT_ASSERT_MAIN_THREAD();
    if (center != m_center || Animator::isRecording())
        willChange(AnimatedProperty::Center);
    m_center = center;
}

void View::setTransform(const AffineTransform& transform)
{
    KIT_ASSERT_MAIN_THREAD();
    if (transform != m_transform || Animator::isRecording())
        willChange(AnimatedProperty::Transform);
    m_transform = transform;
}

void View::setAlpha(double alpha)
{
    KIT_ASSERT_MAIN_THREAD();
    // Clamped before the comparison, so setting 1.5 on an opaque view counts as no change.
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha != m_alpha || Animator::isRecording())
        willChange(AnimatedProperty::Alpha);
    m_alpha = alpha;
}

void View::setBackgroundColor(std::optional<Color> color)
{
    KIT_ASSERT_MAIN_THREAD();
    if (color != m_backgroundColor || Animator::isRecording())
        willChange(AnimatedProperty::BackgroundColor);
    m_backgroundColor = color;
}

Layer& View::layer()
{
    // The caller can change the layer through this reference without any setter being called, so
    // Animator is told when the reference is handed out. Code in this class that only reads uses
    // m_layer directly and avoids that.
    if (Animator::isRecording())
        Animator::willChangeLayer(*this);
    return *m_layer;
}

void View::willChange(AnimatedProperty property) { Animator::willChange(*this, property); }

Color View::tintColor() const
{
    // The nearest view with a tint of its own wins, starting with this one; if none up to the root
    // has one, the blue below applies.
    for (const View* v = this; v; v = v->m_superview)
        if (v->m_tintColor)
            return *v->m_tintColor;
    return Color::rgba(0, 122 / 255.0, 1);
}

void View::addSubview(std::shared_ptr<View> view) { insertSubview(std::move(view), m_subviews.size()); }

void View::insertSubview(std::shared_ptr<View> view, size_t index)
{
    KIT_ASSERT_MAIN_THREAD();
    // Inserting a view into itself or into one of its own descendants would make a cycle, and the
    // walks up m_superview would never end.
    if (!view || view.get() == this || isDescendant(view.get()))
        return;
    View* oldParent = view->m_superview;
    // Read before the links change, to tell below whether the view really changed windows.
    Window* oldWindow = view->window();
    // Within the same parent this is only a reorder: no notifications and no layout.
    if (oldParent == this) {
        auto it = std::find(m_subviews.begin(), m_subviews.end(), view);
        size_t at = static_cast<size_t>(it - m_subviews.begin());
        m_subviews.erase(it);
        // The index refers to the list before the erase, which shifts later entries down by one.
        // Moving A to index 2 in [A, B, C] becomes index 1 in [B, C] and gives [B, A, C].
        if (index > at)
            --index;
        index = std::min(index, frontLimit(*view));
        m_subviews.insert(m_subviews.begin() + static_cast<std::ptrdiff_t>(index), view);
        return;
    }
    view->willMoveToSuperview(this);
    if (oldParent) {
        oldParent->willRemoveSubview(view.get());
        auto& list = oldParent->m_subviews;
        list.erase(std::find(list.begin(), list.end(), view));
    }
    // Besides keeping the view behind those that stay in front, this brings an index past the end
    // into range.
    index = std::min(index, frontLimit(*view));
    m_subviews.insert(m_subviews.begin() + static_cast<std::ptrdiff_t>(index), view);
    // Set before the did-move calls, so superview() and window() already give the new answers
    // inside them.
    view->m_superview = this;
    view->didMoveToSuperview();
    didAddSubview(view.get());
    // Moving between parents in the same window sends no window notification.
    if (oldWindow != view->window())
        view->notifyMovedToWindow();
    setNeedsLayout();
}

void View::insertSubviewBelow(std::shared_ptr<View> view, const View* sibling)
{
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](auto& v) { return v.get() == sibling; });
    // If the sibling isn't a child of this view, the view goes to the back; insertSubviewAbove
    // puts it at the front in that case.
    insertSubview(std::move(view), it == m_subviews.end() ? 0 : static_cast<size_t>(it - m_subviews.begin()));
}

void View::insertSubviewAbove(std::shared_ptr<View> view, const View* sibling)
{
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](auto& v) { return v.get() == sibling; });
    insertSubview(std::move(view), it == m_subviews.end() ? m_subviews.size() : static_cast<size_t>(it - m_subviews.begin()) + 1);
}

void View::bringSubviewToFront(const View* view)
{
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](auto& v) { return v.get() == view; });
    if (it == m_subviews.end())
        return;
    // Holds the view while it is out of the list, since the list may have its only reference. The
    // limit is then worked out on the shortened list.
    auto keep = *it;
    m_subviews.erase(it);
    m_subviews.insert(m_subviews.begin() + static_cast<std::ptrdiff_t>(frontLimit(*keep)), keep);
}

// Highest index at which a view may be inserted. Subviews with m_staysInFront sit at the end of
// the list and other views go in before the first of them: for [A, B, P] with P staying in front,
// the limit is 2.
size_t View::frontLimit(const View& moving) const
{
    if (moving.m_staysInFront)
        return m_subviews.size();
    auto first = std::find_if(m_subviews.begin(), m_subviews.end(), [](auto& v) { return v->m_staysInFront; });
    return static_cast<size_t>(first - m_subviews.begin());
}

void View::sendSubviewToBack(const View* view)
{
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](auto& v) { return v.get() == view; });
    if (it == m_subviews.end())
        return;
    auto keep = *it;
    m_subviews.erase(it);
    m_subviews.insert(m_subviews.begin(), keep);
}

void View::removeFromSuperview()
{
    KIT_ASSERT_MAIN_THREAD();
    View* parent = m_superview;
    if (!parent)
        return;
    // Must be read while still attached; afterwards the walk to the root no longer reaches the
    // window.
    Window* oldWindow = window();
    // Keeps this alive through the notifications.
    auto self = std::static_pointer_cast<View>(weak_from_this().lock());
    willMoveToSuperview(nullptr);
    parent->willRemoveSubview(this);
    auto& list = parent->m_subviews;
    list.erase(std::remove_if(list.begin(), list.end(), [this](auto& v) { return v.get() == this; }), list.end());
    m_superview = nullptr;
    didMoveToSuperview();
    if (oldWindow)
        notifyMovedToWindow();
    if (isFirstResponder())
        resignFirstResponder();
}

void View::notifyMovedToWindow()
{
    didMoveToWindow();
    // A child controller's view entering or leaving a window on screen
    // brings the child's appearance calls (containers call them first, so
    // the state check makes this a no-op for them).
    if (auto controller = m_viewController.lock(); controller && controller->parent()) {
        bool inWindow = window() != nullptr;
        // Only a child controller that isn't visible yet, under a visible parent, starts appearing
        // here.
        if (inWindow && controller->parent()->isVisible() && !controller->isVisible()) {
            controller->beginAppearanceTransition(true, false);
            // The end of the appearance waits for a later turn of the main queue. Capturing the
            // shared pointer keeps the controller alive until then. Disappearing, below, begins
            // and ends at once.
            mainQueue().async([controller] { controller->endAppearanceTransition(); });
        } else if (!inWindow && controller->isVisible()) {
            controller->beginAppearanceTransition(false, false);
            controller->endAppearanceTransition();
        }
    }
    // Works on a copy because the callbacks may add or remove subviews, which would invalidate
    // iterators into m_subviews.
    for (auto& child : std::vector<std::shared_ptr<View>>(m_subviews))
        child->notifyMovedToWindow();
}

// A view counts as its own descendant. The cycle check in insertSubview and the walk in
// layoutIfNeeded(front) both depend on that.
bool View::isDescendant(const View* ancestor) const
{
    for (const View* v = this; v; v = v->m_superview)
        if (v == ancestor)
            return true;
    return false;
}

std::shared_ptr<View> View::viewWithTag(int tag)
{
    // Searches depth first, this view before its children and back children before front ones, so
    // the first match wins when tags repeat.
    if (m_tag == tag)
        return sharedView();
    for (auto& child : m_subviews)
        if (auto found = child->viewWithTag(tag))
            return found;
    return nullptr;
}

Window* View::window() const
{
    const View* top = this;
    while (top->m_superview)
        top = top->m_superview;
    // Null when the root of the tree isn't a Window, which is how a detached tree is recognised.
    return dynamic_cast<Window*>(const_cast<View*>(top));
}

void View::layoutIfNeeded()
{
    KIT_ASSERT_MAIN_THREAD();
    // The parent goes first because its layout sets the children's sizes, and that may mark them
    // for layout in turn.
    layoutOwnIfNeeded();
    // A hidden subview draws nothing: it and its subtree keep their marks
    // until it shows, so what it holds (a title, a list) is not measured
    // for nothing meanwhile.
    for (auto& child : std::vector<std::shared_ptr<View>>(m_subviews))
        if (!child->isHidden())
            child->layoutIfNeeded();
}

void View::layoutIfNeeded(const View& front)
{
    KIT_ASSERT_MAIN_THREAD();
    if (&front == this || !front.isDescendant(this)) {
        layoutIfNeeded();
        return;
    }
    layoutOwnIfNeeded();
    // Children behind the one that holds front are skipped and keep their marks. With [A, B, C]
    // and front inside B, A is left alone, B is laid out with the same rule further down, and C is
    // laid out in full.
    bool passed = false;
    for (auto& child : std::vector<std::shared_ptr<View>>(m_subviews)) {
        if (passed || child.get() == &front) {
            if (!child->isHidden())
                child->layoutIfNeeded();
            passed = true;
        } else if (front.isDescendant(child.get())) {
            if (!child->isHidden())
                child->layoutIfNeeded(front);
            passed = true;
        }
    }
}

void View::layoutOwnIfNeeded()
{
    if (!m_needsLayout)
        return;
    // Cleared before the work, so a setNeedsLayout made during layout survives for the next pass.
    m_needsLayout = false;
    // Constraints come first, so the controller and layoutSubviews see the children's constrained
    // frames and can still override them.
    for (auto& child : m_subviews)
        applyConstraintsOf(*child);
    if (auto controller = m_viewController.lock())
        controller->viewWillLayoutSubviews();
    layoutSubviews();
    // Locked again because layoutSubviews may have released the controller.
    if (auto controller = m_viewController.lock())
        controller->viewDidLayoutSubviews();
}

void View::layoutSubviews() { }

void View::applyConstraintsOf(View& child)
{
    if (child.m_constraints.empty())
        return;
    using A = LayoutConstraint::Attribute;
    // The current frame supplies whatever the constraints leave open, such as the width when only
    // Leading is set.
    Rect f = child.frame();
    Rect b = m_bounds;
    std::optional<double> top, leading, bottom, trailing, width, height, cx, cy;
    for (auto& c : child.m_constraints) {
        if (!c->isActive())
            continue;
        switch (c->attribute()) {
        case A::Top: top = c->constant(); break;
        case A::Leading: leading = c->constant(); break;
        case A::Bottom: bottom = c->constant(); break;
        case A::Trailing: trailing = c->constant(); break;
        case A::Width: width = c->constant(); break;
        case A::Height: height = c->constant(); break;
        case A::CenterX: cx = c->constant(); break;
        case A::CenterY: cy = c->constant(); break;
        }
    }
    // Horizontal: bottom and trailing constants are insets from the far edge.
    double w = width.value_or(f.width());
    double x = f.x();
    // Opposite edges win over a width. After that come leading, trailing and centre, in that
    // order. In a parent 320 wide, leading 16 and trailing 16 give x 16 and width 288, while
    // trailing 16 with width 100 gives x 204.
    if (leading && trailing) {
        x = b.minX() + *leading;
        w = b.width() - *leading - *trailing;
    } else if (leading)
        x = b.minX() + *leading;
    else if (trailing)
        x = b.maxX() - *trailing - w;
    else if (cx)
        x = b.midX() + *cx - w / 2;
    double h = height.value_or(f.height());
    double y = f.y();
    if (top && bottom) {
        y = b.minY() + *top;
        h = b.height() - *top - *bottom;
    } else if (top)
        y = b.minY() + *top;
    else if (bottom)
        y = b.maxY() - *bottom - h;
    else if (cy)
        y = b.midY() + *cy - h / 2;
    // Insets larger than the parent would give a negative size, so it stops at zero.
    child.setFrame({ x, y, std::max(0.0, w), std::max(0.0, h) });
}

void View::resizeSubviews(Size old)
{
    if (!m_autoresizesSubviews)
        return;
    double dw = m_bounds.width() - old.width, dh = m_bounds.height() - old.height;
    for (auto& child : m_subviews) {
        unsigned mask = child->m_autoresizingMask;
        // Views placed by constraints are left to applyConstraintsOf; resizing them here as well
        // would have two systems moving the same frame.
        if (mask == Autoresizing::None || !child->m_translatesMask || !child->m_constraints.empty())
            continue;
        Rect f = child->frame();
        auto distribute = [](double delta, bool flexLow, bool flexSize, bool flexHigh, double& origin, double& size) {
            int parts = flexLow + flexSize + flexHigh;
            if (parts == 0)
                return;
            // The change is split equally among the flexible parts. If the parent grows by 30, a
            // flexible left margin and width take 15 each, so x and width both rise by 15; with
            // the right margin flexible too, each takes 10.
            double share = delta / parts;
            if (flexLow)
                origin += share;
            if (flexSize)
                size += share;
        };
        double x = f.x(), y = f.y(), w = f.width(), h = f.height();
        distribute(dw, mask & Autoresizing::FlexibleLeftMargin, mask & Autoresizing::FlexibleWidth,
            mask & Autoresizing::FlexibleRightMargin, x, w);
        distribute(dh, mask & Autoresizing::FlexibleTopMargin, mask & Autoresizing::FlexibleHeight,
            mask & Autoresizing::FlexibleBottomMargin, y, h);
        // Going through setFrame carries the change on to the grandchildren by way of setBounds.
        child->setFrame({ x, y, std::max(0.0, w), std::max(0.0, h) });
    }
}

Size View::sizeThatFits(Size) const
{
    Size intrinsic = intrinsicContentSize();
    // A negative intrinsic size in either direction means there is none, and the current size is
    // kept.
    if (intrinsic.width >= 0 && intrinsic.height >= 0)
        return intrinsic;
    return m_bounds.size;
}

void View::sizeToFit()
{
    Size fit = sizeThatFits(m_bounds.size);
    Rect f = frame();
    // Keeps the top left corner of the frame in place, so the centre moves when the size changes.
    setFrame({ f.x(), f.y(), fit.width, fit.height });
}

EdgeInsets View::safeAreaInsets() const
{
    Window* w = window();
    if (!w)
        return {};
    EdgeInsets outer = w->windowSafeAreaInsets();
    if (w == this)
        return outer;
    Rect mine = convert(m_bounds, nullptr);
    Rect win = w->bounds();
    // Each window inset is reduced by the distance between this view's edge and the window's. With
    // a top inset of 44, a view starting 20 below the window's top gets 24, and one starting 100
    // below gets 0.
    return { std::max(0.0, outer.top - (mine.minY() - win.minY())), std::max(0.0, outer.left - (mine.minX() - win.minX())),
        std::max(0.0, outer.bottom - (win.maxY() - mine.maxY())), std::max(0.0, outer.right - (win.maxX() - mine.maxX())) };
}

std::shared_ptr<LayoutConstraint> View::constrain(LayoutConstraint::Attribute attribute, double constant)
{
    auto constraint = std::make_shared<LayoutConstraint>(std::static_pointer_cast<View>(weak_from_this().lock()), attribute, constant);
    // A view holds at most one constraint per attribute made this way; calling again with the same
    // attribute replaces the old one.
    m_constraints.erase(std::remove_if(m_constraints.begin(), m_constraints.end(),
                            [&](auto& c) { return c->attribute() == attribute; }),
        m_constraints.end());
    m_constraints.push_back(constraint);
    // From now on the parent's autoresizing passes over this view.
    m_translatesMask = false;
    // Without a parent nothing needs marking yet, since insertSubview marks the new parent when
    // the view is added.
    if (auto parent = superview())
        parent->setNeedsLayout();
    return constraint;
}

View::PinnedEdges View::pinEdgesToSuperview(EdgeInsets insets)
{
    using A = LayoutConstraint::Attribute;
    return { constrain(A::Top, insets.top), constrain(A::Leading, insets.left), constrain(A::Bottom, insets.bottom),
        constrain(A::Trailing, insets.right) };
}

Point View::pointToSuperview(Point p) const
{
    const Point anchor = m_layer->anchorPoint;
    // Measured from the anchor, because the transform turns and scales around it. Subtracting the
    // bounds origin makes scrolling work: with bounds (0, 50, 100, 100), anchor 0.5 and centre
    // (50, 50), the point (0, 50) maps to (0, 0).
    Point offset { p.x - m_bounds.x() - anchor.x * m_bounds.width(), p.y - m_bounds.y() - anchor.y * m_bounds.height() };
    Point q = m_transform.apply(offset);
    return { m_center.x + q.x, m_center.y + q.y };
}

Point View::pointFromSuperview(Point p) const
{
    const Point anchor = m_layer->anchorPoint;
    // Undoes pointToSuperview in reverse order: centre, then transform, then anchor and bounds
    // origin.
    Point q = m_transform.inverted().apply({ p.x - m_center.x, p.y - m_center.y });
    return { q.x + m_bounds.x() + anchor.x * m_bounds.width(), q.y + m_bounds.y() + anchor.y * m_bounds.height() };
}

Point View::convert(Point p, const View* to) const
{
    // Up to the root, then down to the target.
    for (const View* v = this; v; v = v->m_superview) {
        // When the target is an ancestor, the walk up is all that is needed.
        if (v == to)
            return p;
        // Stops with the point in the root's coordinates, which is also the answer for a null
        // target.
        if (!v->m_superview)
            break;
        p = v->pointToSuperview(p);
    }
    if (!to)
        return p;
    std::vector<const View*> chain;
    for (const View* v = to; v; v = v->m_superview)
        chain.push_back(v);
    // Goes from the root down to the target. The root itself is skipped, since the point is
    // already in its coordinates. This holds only if both views share the same root.
    for (auto it = chain.rbegin() + 1; it < chain.rend(); ++it)
        p = (*it)->pointFromSuperview(p);
    return p;
}

Point View::convertFrom(Point p, const View* from) const
{
    // A null source means the root's coordinates, so only the downward half of convert is needed.
    if (!from) {
        std::vector<const View*> chain;
        for (const View* v = this; v; v = v->m_superview)
            chain.push_back(v);
        for (auto it = chain.rbegin() + 1; it < chain.rend(); ++it)
            p = (*it)->pointFromSuperview(p);
        return p;
    }
    return from->convert(p, this);
}

Rect View::convert(const Rect& r, const View* to) const
{
    Point a = convert(r.origin, to), b = convert(Point { r.maxX(), r.maxY() }, to);
    // The two converted corners can swap sides if a transform mirrors the view; min and abs keep
    // the size from going negative.
    return { std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y) };
}

Rect View::convertFrom(const Rect& r, const View* from) const
{
    Point a = convertFrom(r.origin, from), b = convertFrom(Point { r.maxX(), r.maxY() }, from);
    return { std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y) };
}

bool View::pointInside(Point p) const { return m_bounds.contains(p); }

std::shared_ptr<View> View::hitTest(Point p)
{
    // A refusal covers the whole subtree, so a child that reaches outside its parent's bounds gets
    // no touches there.
    if (m_hidden || m_alpha < 0.01 || !m_userInteractionEnabled || !pointInside(p))
        return nullptr;
    // Goes from the last subview to the first, because later ones lie in front. The point is
    // converted into each child's coordinates before the child is asked.
    for (auto it = m_subviews.rbegin(); it != m_subviews.rend(); ++it) {
        auto child = *it;
        if (auto hit = child->hitTest(child->pointFromSuperview(p)))
            return hit;
    }
    return sharedView();
}

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer)
{
    if (!recognizer)
        return;
    // A recogniser belongs to one view at a time. Removing it from the old view first also keeps
    // it from being listed twice when it is added to the same view again.
    if (auto old = recognizer->view())
        old->removeGestureRecognizer(recognizer.get());
    recognizer->attach(this);
    m_gestureRecognizers.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer)
{
    // The recogniser is detached before the erase, since the list may hold its last reference.
    auto it = std::find_if(m_gestureRecognizers.begin(), m_gestureRecognizers.end(), [&](auto& g) { return g.get() == recognizer; });
    if (it == m_gestureRecognizers.end())
        return;
    (*it)->attach(nullptr);
    m_gestureRecognizers.erase(it);
}

Responder* View::nextResponder() const
{
    // A view that is a controller's own view passes events to that controller before its
    // superview.
    if (auto controller = m_viewController.lock())
        return controller.get();
    return m_superview;
}

// Animations: see Animator.

View::Presentation View::presentation() const
{
    // Starts from the stored values, which are already the final ones, and replaces those that are
    // still animating.
    Presentation shown { m_center, m_bounds, m_transform, m_alpha, m_backgroundColor, m_layer->cornerRadius, m_layer->opacity };
    if (m_animations.empty())
        return shown;
    const double now = shownNow();
    for (auto& animation : m_animations) {
        // A finished animation is ignored even if it is still in the list, so the stored value
        // shows.
        if (now >= animation.timing.end())
            continue;
        auto n = interpolate(animation.from, animation.to, animation.timing.progress(now)).numbers;
        switch (animation.property) {
        case AnimatedProperty::Center:
            shown.center = { n[0], n[1] };
            break;
        case AnimatedProperty::Bounds:
            // A spring can run past its end value, so sizes, alpha and colours are brought back
            // into range after interpolation.
            shown.bounds = { n[0], n[1], std::max(0.0, n[2]), std::max(0.0, n[3]) };
            break;
        case AnimatedProperty::Transform:
            shown.transform = { n[0], n[1], n[2], n[3], n[4], n[5] };
            break;
        case AnimatedProperty::Alpha:
            shown.alpha = std::clamp(n[0], 0.0, 1.0);
            break;
        case AnimatedProperty::BackgroundColor:
            shown.backgroundColor = Color::rgba(std::clamp(n[0], 0.0, 1.0), std::clamp(n[1], 0.0, 1.0),
                std::clamp(n[2], 0.0, 1.0), std::clamp(n[3], 0.0, 1.0));
            break;
        case AnimatedProperty::CornerRadius:
            shown.cornerRadius = std::max(0.0, n[0]);
            break;
        case AnimatedProperty::Opacity:
            shown.opacity = std::clamp(n[0], 0.0, 1.0);
            break;
        }
    }
    return shown;
}

void View::removeAllAnimations() { Animator::removeAll(*this); }

namespace {
View::Snapshotter& snapshotter()
{
    // Created on first use, so it can be set during start-up whatever the order in which static
    // objects are built.
    static View::Snapshotter function;
    return function;
}
}

void View::setSnapshotter(Snapshotter function) { snapshotter() = std::move(function); }

std::shared_ptr<Image> View::snapshot(const View& view)
{
    // Null until a snapshotter has been installed.
    return snapshotter() ? snapshotter()(view) : nullptr;
}

bool View::isAnimating() { return Animator::isRecording(); }

void View::performWithoutAnimation(const Changes& changes) { Animator::runWithoutAnimation(changes); }

void View::animate(double duration, Changes changes, Completion completion)
{
    Animator::run({ duration, 0, AnimationOptions::None }, changes, std::move(completion));
}

void View::animate(double duration, double delay, unsigned options, Changes changes, Completion completion)
{
    Animator::run({ duration, delay, options }, changes, std::move(completion));
}

void View::animateSpring(double duration, double delay, double damping, double initialVelocity, unsigned options,
    Changes changes, Completion completion)
{
    Animator::run({ duration, delay, options, true, damping, initialVelocity }, changes, std::move(completion));
}

void View::transition(View& view, double duration, unsigned options, Changes changes, Completion completion)
{
    // Every transition option draws as a cross-fade.
    (void)options;
    Transition transition;
    transition.type = Transition::Type::Fade;
    transition.duration = std::max(0.0, duration);
    // The transition is added to the layer before the changes run.
    uint64_t id = view.layer().addTransition(std::move(transition));
    // The changes show through the transition, not as animations of their own.
    performWithoutAnimation(changes);
    if (!completion)
        return;
    completion.requireRun("View::transition");
    // Held weakly, so the pending timer doesn't keep the layer alive after its view is gone.
    std::weak_ptr<Layer> layer = view.layerPointer();
    mainQueue().asyncAfter(std::max(0.0, duration), [layer, id, completion = std::move(completion)]() mutable {
        // The completion runs even if the layer is gone, but then reports false unless the id is
        // 0. Otherwise it reports true if this call ends the transition, or if it was the last one
        // to have ended.
        auto strong = layer.lock();
        // Ended naturally unless a later transition or a removal took its place.
        bool finished = id == 0 || (strong && (strong->endTransition(id) || strong->m_lastEndedTransition == id));
        completion(finished);
    });
}

} // namespace kit
