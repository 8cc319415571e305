/*
 * Adds a filled strip as a sublayer along the chosen side of a view.
 */
#include "Views/AddBorder.h"

#include "kit/ui/View.h"

void addBorder(kit::View& view, UIButtonBorderSide side, kit::Color color, double width)
{
    // Only the size is taken from the frame; the strip is placed in the view's own coordinates,
    // which start at 0.
    const double viewWidth = view.frame().width();
    const double viewHeight = view.frame().height();
    auto border = std::make_shared<kit::Layer>();
    border->backgroundColor = color;
    switch (side) {
    case UIButtonBorderSide::top:
        border->frame = { 0, 0, viewWidth, width };
        break;
    case UIButtonBorderSide::bottom:
        border->frame = { 0, viewHeight - width, viewWidth, width };
        break;
    case UIButtonBorderSide::left:
        border->frame = { 0, 0, width, viewHeight };
        break;
    case UIButtonBorderSide::right:
        // In a view 100 wide, a width of 2 starts at x = 98.
        border->frame = { viewWidth - width, 0, width, viewHeight };
        break;
    }
    view.layer().addSublayer(border);
}
