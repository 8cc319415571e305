/*
 * Converts a touch's stored window positions into a view's own coordinates on request; the touch
 * itself doesn't change.
 */
#include "kit/ui/Touch.h"

#include "kit/ui/View.h"

namespace kit {

Point Touch::location(const View* in) const { return in ? in->convertFrom(locationInWindow, nullptr) : locationInWindow; }
Point Touch::previousLocation(const View* in) const
{
    return in ? in->convertFrom(previousLocationInWindow, nullptr) : previousLocationInWindow;
}

} // namespace kit
