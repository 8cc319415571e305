// Touch: one finger (or the mouse) from touch down to touch up, as the
// touch dispatcher delivers it to views and gesture recognisers.
#pragma once

#include "kit/ui/Geometry.h"

#include <memory>

namespace kit {

class View;
class Window;

class Touch {
public:
    enum class Phase { Began, Moved, Stationary, Ended, Cancelled };

    int identifier = 0;
    Phase phase = Phase::Began;
    Point locationInWindow;
    Point previousLocationInWindow;
    Point startLocationInWindow;
    double timestamp = 0;      // seconds on kit::clock().monotonicNow()
    double startTimestamp = 0;
    int tapCount = 1;
    std::weak_ptr<View> view;  // the view the touch went down in
    Window* window = nullptr;

    // The location in a view's coordinates; nullptr means the window.
    Point location(const View* in) const;
    Point previousLocation(const View* in) const;
};

} // namespace kit
