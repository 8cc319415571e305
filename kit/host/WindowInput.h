// WindowInput: where the desktop's wheel turns and keys go in a window.
//
// A wheel turn is offered to the views under the pointer, innermost first
// (a web view scrolls its page itself); otherwise it scrolls the innermost
// enabled scroll view under the pointer that can move along the turn, so a
// vertical turn over a sideways strip scrolls the page around it. A run of
// turns is a drag to the scroll view's delegate: it begins with the first
// turn and ends once the wheel has rested a fifth of a second on the run
// loop's clock. A bouncing scroll view follows the wheel a little past its
// edges and springs back at the end, reported as a drag that decelerates.
// Escape is
// the platform's close button: it goes to the top presented screen, and a
// screen that does not handle it itself is dismissed. Main thread only.
#pragma once

#include "kit/ui/Geometry.h"

namespace kit {

class Window;

namespace WindowInput {

// True when something under `point` (window coordinates) took the turn.
bool wheel(Window&, Point point, double dx, double dy);
// True when the top presented screen handled Escape or was dismissed.
bool escape(Window&);

} // namespace WindowInput

} // namespace kit
