/*
 * Tracks a drag in window coordinates and converts to a view's space when asked. A move updates
 * the last location and velocity before it changes the state, so whoever reads them on the new
 * state gets fresh values.
 */
#include "kit/ui/PanGestureRecognizer.h"

#include "kit/ui/View.h"

#include <cmath>

namespace kit {

namespace {
// Converts a window-space vector into a view's space (rotation and scale only).
Point vectorIn(const View* view, Point v)
{
    if (!view)
        return v;
    // Subtracting the converted zero point removes the view's offset: for an unscaled view at (50,
    // 20), (10, 0) gives (-40, -20) less (-50, -20), which is (10, 0).
    Point a = view->convertFrom(Point { 0, 0 }, nullptr);
    Point b = view->convertFrom(v, nullptr);
    return { b.x - a.x, b.y - a.y };
}
Point vectorOut(const View* view, Point v)
{
    if (!view)
        return v;
    Point a = view->convert(Point { 0, 0 }, nullptr);
    Point b = view->convert(v, nullptr);
    return { b.x - a.x, b.y - a.y };
}
}

Point PanGestureRecognizer::translation(const View* in) const
{
    return vectorIn(in, { m_lastLocationInWindow.x - m_origin.x, m_lastLocationInWindow.y - m_origin.y });
}

void PanGestureRecognizer::setTranslation(Point t, const View* in)
{
    Point w = vectorOut(in, t);
    // Moves the origin to fit: with the touch at x 130, a translation of 20 puts the origin at
    // 110.
    m_origin = { m_lastLocationInWindow.x - w.x, m_lastLocationInWindow.y - w.y };
}

Point PanGestureRecognizer::velocity(const View* in) const { return vectorIn(in, m_velocity); }

void PanGestureRecognizer::touchBegan(const Touch& touch)
{
    GestureRecognizer::touchBegan(touch);
    m_origin = touch.locationInWindow;
    m_velocity = {};
    m_lastTime = touch.timestamp;
    if (!acceptsStart(touch))
        fail();
}

void PanGestureRecognizer::touchMoved(const Touch& touch)
{
    if (state() == State::Failed || state() == State::Cancelled)
        return;
    double dt = touch.timestamp - m_lastTime;
    Point delta { touch.locationInWindow.x - touch.previousLocationInWindow.x,
        touch.locationInWindow.y - touch.previousLocationInWindow.y };
    // Two moves with the same timestamp keep the old velocity instead of dividing by zero.
    if (dt > 0)
        m_velocity = { delta.x / dt, delta.y / dt };
    m_lastTime = touch.timestamp;
    m_lastLocationInWindow = touch.locationInWindow;
    if (state() == State::Possible) {
        double moved = std::hypot(touch.locationInWindow.x - m_origin.x, touch.locationInWindow.y - m_origin.y);
        // This is the straight distance: 6 across and 8 down make 10 and begin the pan. The origin
        // stays put, so the translation does not restart from zero here.
        if (moved >= hysteresis)
            setState(State::Began);
    } else
        setState(State::Changed);
}

void PanGestureRecognizer::touchEnded(const Touch& touch)
{
    m_lastLocationInWindow = touch.locationInWindow;
    // A touch that lifts before the pan began fails instead of ending.
    if (state() == State::Began || state() == State::Changed)
        setState(State::Ended);
    else if (state() == State::Possible)
        fail();
}

} // namespace kit
