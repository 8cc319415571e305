/*
 * Recognises a press held in place, using a delayed main-queue call as its timer. The queued call
 * is not cancelled; m_generation makes it stale instead. Once the press has begun, moves are
 * reported without any distance limit until the lift ends it.
 */
#include "kit/ui/LongPressGestureRecognizer.h"

#include "kit/base/Queue.h"

#include <cmath>

namespace kit {

void LongPressGestureRecognizer::touchBegan(const Touch& touch)
{
    GestureRecognizer::touchBegan(touch);
    int generation = ++m_generation;
    mainQueue().asyncAfter(minimumPressDuration, weakBind(*this, [generation](LongPressGestureRecognizer& self) {
        // The call acts only if no newer touch or reset has raised the counter, the gesture has
        // not failed or begun, and a finger is still down.
        if (self.m_generation == generation && self.state() == State::Possible && self.m_touchCount > 0)
            self.setState(State::Began);
    }));
}

void LongPressGestureRecognizer::touchMoved(const Touch& touch)
{
    m_lastLocationInWindow = touch.locationInWindow;
    if (state() == State::Possible) {
        // Distance is taken from where the touch started, not from the last move. An offset of 6
        // by 8 is exactly 10 and passes the default limit; 7 by 8 is about 10.6 and fails.
        double moved = std::hypot(touch.locationInWindow.x - touch.startLocationInWindow.x,
            touch.locationInWindow.y - touch.startLocationInWindow.y);
        if (moved > allowableMovement)
            fail();
    } else if (state() == State::Began || state() == State::Changed)
        setState(State::Changed);
}

void LongPressGestureRecognizer::touchEnded(const Touch& touch)
{
    m_lastLocationInWindow = touch.locationInWindow;
    if (state() == State::Began || state() == State::Changed)
        setState(State::Ended);
    else
        fail();
}

void LongPressGestureRecognizer::reset()
{
    GestureRecognizer::reset();
    // Makes a timer still waiting from the previous touch stale, so it cannot begin the gesture
    // after the reset to a fresh state.
    ++m_generation;
}

} // namespace kit
