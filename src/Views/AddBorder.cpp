#include "Views/AddBorder.h"

#include "kit/ui/View.h"

void addBorder(kit::View& view, UIButtonBorderSide side, kit::Color color, double width)
{
    const double viewWidth = view.frame().width();
    const double viewHeight = view.frame().height();
    auto border = std::make_shared<kit::Layer>();
    border->backgroundColor = color;
    switch (side) {
    case UIButtonBorderSide::Top:
        border->frame = { 0, 0, viewWidth, width };
        break;
    case UIButtonBorderSide::Bottom:
        border->frame = { 0, viewHeight - width, viewWidth, width };
        break;
    case UIButtonBorderSide::Left:
        border->frame = { 0, 0, width, viewHeight };
        break;
    case UIButtonBorderSide::Right:
        border->frame = { viewWidth - width, 0, width, viewHeight };
        break;
    }
    view.layer().addSublayer(border);
}
