// ScreenEdgePanGestureRecognizer: a pan that only starts within 20 points
// of the chosen window edges (side menus).
#pragma once

#include "kit/ui/PanGestureRecognizer.h"

namespace kit {

namespace RectEdge {
enum : unsigned { None = 0, Top = 1, Left = 2, Bottom = 4, Right = 8, All = 15 };
}

class ScreenEdgePanGestureRecognizer : public PanGestureRecognizer {
public:
    using PanGestureRecognizer::PanGestureRecognizer;
    unsigned edges = RectEdge::Left;
    static constexpr double edgeWidth = 20;

protected:
    bool acceptsStart(const Touch&) const override;
};

} // namespace kit
