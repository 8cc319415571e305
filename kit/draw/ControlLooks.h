// ControlLooks: how the stock views and controls draw their content.
//
// The renderer calls drawControlLook() for every view after its background
// and custom drawing: labels draw their text, image views their picture,
// buttons their title and image, and switches, sliders, segmented controls,
// page controls, activity indicators and progress views their own looks.
// drawBackdrop() runs before the background: the dark blur view blurs and
// darkens what is already drawn beneath it. Views of other kinds draw
// nothing here.
#pragma once

#include "kit/ui/Geometry.h"
#include "kit/ui/View.h"

namespace kit {

class GraphicsContext;

void drawControlLook(const View&, GraphicsContext&);
void drawBackdrop(const View&, GraphicsContext&);
// Where content of a size goes in bounds under a content mode.
Rect contentRect(ContentMode, Size content, const Rect& bounds);

} // namespace kit
