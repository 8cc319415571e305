/*
 * Decides on touch up whether the whole movement was a swipe, by comparing the end point with the
 * start point in window coordinates. The path between them plays no part.
 */
#include "kit/ui/SwipeGestureRecognizer.h"

#include <cmath>

namespace kit {

void SwipeGestureRecognizer::touchEnded(const Touch& touch)
{
    m_lastLocationInWindow = touch.locationInWindow;
    if (state() != State::Possible)
        return;
    double dx = touch.locationInWindow.x - touch.startLocationInWindow.x;
    double dy = touch.locationInWindow.y - touch.startLocationInWindow.y;
    unsigned moved = 0;
    // The main axis must exceed twice the other: 40 across with 15 down is a swipe, 40 with 25 is
    // neither direction.
    if (std::abs(dx) >= minimumDistance && std::abs(dx) > 2 * std::abs(dy))
        moved = dx > 0 ? SwipeDirection::Right : SwipeDirection::Left;
    else if (std::abs(dy) >= minimumDistance && std::abs(dy) > 2 * std::abs(dx))
        moved = dy > 0 ? SwipeDirection::Down : SwipeDirection::Up;
    // direction is a mask and may allow several ways. A short or diagonal movement leaves moved at
    // 0, which matches nothing.
    if (moved & direction)
        setState(State::Ended);
    else
        fail();
}

} // namespace kit
