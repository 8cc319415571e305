// PanGestureRecognizer: a drag. Begins once the touch has moved 10 points,
// then reports Changed on every move and Ended on touch up. Translation is
// measured from the touch-down point (or the last setTranslation) and
// velocity in points per second from the last two moves' timestamps.
#pragma once

#include "kit/ui/GestureRecognizer.h"

namespace kit {

class PanGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    static constexpr double hysteresis = 10;

    // In a view's coordinate scale; nullptr means the window.
    Point translation(const View* in) const;
    void setTranslation(Point, const View* in);
    Point velocity(const View* in) const;

    void touchBegan(const Touch&) override;
    void touchMoved(const Touch&) override;
    void touchEnded(const Touch&) override;

protected:
    // Screen-edge pans refuse touches that start away from the edge.
    virtual bool acceptsStart(const Touch&) const { return true; }

private:
    Point m_origin;
    Point m_velocity;
    double m_lastTime = 0;
};

} // namespace kit
