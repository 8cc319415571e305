// SwipeGestureRecognizer: recognises on touch up when the touch travelled at
// least 30 points, mostly along one of the allowed directions.
#pragma once

#include "kit/ui/GestureRecognizer.h"

namespace kit {

namespace SwipeDirection {
enum : unsigned { Right = 1, Left = 2, Up = 4, Down = 8 };
}

class SwipeGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    unsigned direction = SwipeDirection::Right;
    static constexpr double minimumDistance = 30;

    void touchMoved(const Touch& touch) override { m_lastLocationInWindow = touch.locationInWindow; }
    void touchEnded(const Touch&) override;
};

} // namespace kit
