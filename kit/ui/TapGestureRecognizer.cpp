/*
 * Decides whether a touch counts as a tap, from its distance and tap count.
 */
#include "kit/ui/TapGestureRecognizer.h"

#include <cmath>

namespace kit {

void TapGestureRecognizer::touchMoved(const Touch& touch)
{
    m_lastLocationInWindow = touch.locationInWindow;
    double dx = touch.locationInWindow.x - touch.startLocationInWindow.x;
    double dy = touch.locationInWindow.y - touch.startLocationInWindow.y;
    // Measured from the starting point: 6 across and 8 down is exactly 10 and still passes.
    if (std::hypot(dx, dy) > allowableMovement)
        fail();
}

void TapGestureRecognizer::touchEnded(const Touch& touch)
{
    m_lastLocationInWindow = touch.locationInWindow;
    // A touch that already failed by moving must not end as a tap.
    if (state() != State::Possible)
        return;
    if (touch.tapCount >= numberOfTapsRequired)
        setState(State::Ended);
    else
        fail();
}

} // namespace kit
