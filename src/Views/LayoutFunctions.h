// Layout helpers shared by several screens.
#pragma once

namespace kit {
class View;
}

// On a pad, makes the view fill its superview below a 20-point band at the
// top, with constraints; on a phone, or without a superview, does nothing.
// Each call adds another set of constraints.
void pinEdgesToSuperviewOnPad(kit::View& view);
