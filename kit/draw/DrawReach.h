// DrawReach: where a layer's or a view's own drawing can land, so that a
// drawing can leave out what cannot reach its clip (Renderer) or what a view
// drawn later paints over (CoveredViews).
//
// Drawing may spill a little past the bounds (a stroke, a glyph), a shadow
// further; an image view's picture as far as its content mode puts it. A
// shape layer's path may lie anywhere, so its reach has no limit (none).
#pragma once

#include "kit/ui/Geometry.h"

#include <optional>

namespace kit {

class Layer;
class View;

// Drawing may spill this far past a view's bounds (a stroke, a glyph).
constexpr double kDrawSpill = 8;

// How far past its bounds a layer's own drawing may reach (spill, shadow).
double spillOf(const Layer&);
// The smallest rectangle holding both.
Rect uniteRects(const Rect&, const Rect&);
// Where a layer and its sublayers can draw, in the space `bounds` is in.
std::optional<Rect> layerReach(const Layer&, const Rect& bounds);
// Whether a view draws nothing of its own but its background: a plain view
// with no look, no drawing of its own or its layer's, no sublayers, shadow
// or border.
bool fillsOnly(const View&);
// Where a view draws before its subviews (its layer, sublayers and look),
// in its own bounds space.
std::optional<Rect> ownReach(const View&, const Rect& bounds);

} // namespace kit
