/*
 * Limits where a pan may begin by measuring the touch's distance from the chosen window edges.
 */
#include "kit/ui/ScreenEdgePanGestureRecognizer.h"

#include "kit/ui/Window.h"

namespace kit {

bool ScreenEdgePanGestureRecognizer::acceptsStart(const Touch& touch) const
{
    if (!touch.window)
        return false;
    Rect b = touch.window->bounds();
    Point p = touch.locationInWindow;
    // One chosen edge is enough. On a 375-point-wide window with Right set, x = 355 is accepted
    // and 354 is not.
    return ((edges & RectEdge::Left) && p.x - b.minX() <= edgeWidth) || ((edges & RectEdge::Right) && b.maxX() - p.x <= edgeWidth)
        || ((edges & RectEdge::Top) && p.y - b.minY() <= edgeWidth) || ((edges & RectEdge::Bottom) && b.maxY() - p.y <= edgeWidth);
}

} // namespace kit
