// TapGestureRecognizer: recognises when a touch goes down and up without
// moving more than 10 points; with numberOfTapsRequired > 1, on the tap that
// reaches the count.
#pragma once

#include "kit/ui/GestureRecognizer.h"

namespace kit {

class TapGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    int numberOfTapsRequired = 1;
    static constexpr double allowableMovement = 10;

    void touchMoved(const Touch&) override;
    void touchEnded(const Touch&) override;
};

} // namespace kit
