// Layout helpers shared by several screens.
#pragma once

namespace kit {
class View;
}

// On a pad, makes the view fill its superview below a 20-point band at the
// top, with constraints; on a phone, or without a superview, does nothing.
// Calling it again sets the same constraints again.
void pinEdgesToSuperviewOnPad(kit::View& view);
