// WindowFit: where the app's screen is drawn in a desktop window of any
// size. The picture is as large as the window allows with the screen's
// aspect kept (text is never stretched), centred, with bars beside it or
// above and below it; a window point maps back to the screen point under it.
#pragma once

#include "kit/ui/Geometry.h"

namespace kit {

struct WindowFit {
    // Window units per screen point, the same across and down.
    double scale = 1;
    // The picture's place in the window, in window units.
    Rect picture;

    // The screen point under a window point (outside the picture: beyond
    // the screen's edge, as a finger that slid off it).
    Point toScreen(Point window) const;

    // The fit of a screen of `screen` points into a window `window` units big.
    static WindowFit of(Size screen, Size window);
};

} // namespace kit
