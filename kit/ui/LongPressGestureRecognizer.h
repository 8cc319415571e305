// LongPressGestureRecognizer: begins when a touch stays down (within 10
// points) for minimumPressDuration on the run loop's clock, then reports
// moves as Changed and the lift as Ended.
#pragma once

#include "kit/ui/GestureRecognizer.h"

namespace kit {

class LongPressGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    double minimumPressDuration = 0.5;
    double allowableMovement = 10;

    void touchBegan(const Touch&) override;
    void touchMoved(const Touch&) override;
    void touchEnded(const Touch&) override;
    void reset() override;

private:
    int m_generation = 0;
};

} // namespace kit
