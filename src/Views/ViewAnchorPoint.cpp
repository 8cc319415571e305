/*
 * Swaps the anchor and shifts the centre by the transformed distance between the old and new
 * anchors, so the two changes cancel out on screen.
 */
#include "Views/ViewAnchorPoint.h"

#include "kit/ui/View.h"

void setAnchorPoint(kit::View& view, kit::Point anchor)
{
    const kit::Size size = view.bounds().size;
    const kit::AffineTransform transform = view.transform();
    // Only the linear part: the offsets are differences of points.
    auto scaled = [&](kit::Point unit) {
        kit::Point p { unit.x * size.width, unit.y * size.height };
        return kit::Point { transform.a * p.x + transform.c * p.y, transform.b * p.x + transform.d * p.y };
    };
    // With no scaling or rotation, taking a 100 by 40 view from (0.5, 0.5) to (0, 0) moves its
    // centre by (-50, -20).
    const kit::Point newPoint = scaled(anchor);
    const kit::Point oldPoint = scaled(view.layer().anchorPoint);
    const kit::Point position = view.center();
    view.setCenter({ position.x - oldPoint.x + newPoint.x, position.y - oldPoint.y + newPoint.y });
    view.layer().anchorPoint = anchor;
}
