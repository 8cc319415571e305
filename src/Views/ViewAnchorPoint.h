// setAnchorPoint: moves a view's anchor point (the point its transform
// scales about) without moving the view on screen.
#pragma once

#include "kit/ui/Geometry.h"

namespace kit {
class View;
}

// `anchor` in unit coordinates of the view's bounds ((0.5, 0.5) is the centre).
void setAnchorPoint(kit::View& view, kit::Point anchor);
