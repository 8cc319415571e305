/*
 * Computes a centred, aspect-keeping fit and its inverse mapping.
 */
#include "kit/host/WindowFit.h"

#include <algorithm>
#include <cmath>

namespace kit {

WindowFit WindowFit::of(Size screen, Size window)
{
    WindowFit fit;
    // An empty size keeps scale at 1, so toScreen() has a non-zero divisor.
    if (screen.width <= 0 || screen.height <= 0 || window.width <= 0 || window.height <= 0)
        return fit;
    // Screen 400x800 in window 1000x800: min(2.5, 1) = 1, left edge 300.
    fit.scale = std::min(window.width / screen.width, window.height / screen.height);
    const double width = screen.width * fit.scale;
    const double height = screen.height * fit.scale;
    fit.picture = { std::floor((window.width - width) / 2), std::floor((window.height - height) / 2), width, height };
    return fit;
}

Point WindowFit::toScreen(Point window) const
{
    return { (window.x - picture.minX()) / scale, (window.y - picture.minY()) / scale };
}

} // namespace kit
