// addBorder: paints a line along one side of a view as a new sublayer,
// sized from the view's frame at the time of the call. Each call adds one
// more layer; earlier ones are neither removed nor resized.
#pragma once

#include "kit/ui/Color.h"

namespace kit {
class View;
}

enum class UIButtonBorderSide { top, bottom, left, right };

void addBorder(kit::View& view, UIButtonBorderSide side, kit::Color color, double width);
