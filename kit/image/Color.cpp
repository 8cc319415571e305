/*
 * Converts colours between 0 to 1 components, packed integers and HSB. fromRGB and hsba store
 * alpha as given, so it can lie outside that range until argb() clamps it.
 */
#include "kit/image/Color.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {
double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
}

Color Color::fromRGB(uint32_t rgb, double alpha)
{
    return Color { ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha };
}

Color Color::hsba(double hue, double saturation, double brightness, double alpha)
{
    // A negative hue becomes 0 while one above 1 wraps: 1.25 gives h = 1.5, halfway through sector
    // 1 from yellow to green.
    double h = std::fmod(std::max(0.0, hue), 1.0) * 6.0;
    double s = clamp01(saturation), v = clamp01(brightness);
    int i = static_cast<int>(std::floor(h));
    double f = h - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i % 6) {
    case 0: return { v, t, p, alpha };
    case 1: return { q, v, p, alpha };
    case 2: return { p, v, t, alpha };
    case 3: return { p, q, v, alpha };
    case 4: return { t, p, v, alpha };
    default: return { v, p, q, alpha };
    }
}

void Color::getHSB(double& hue, double& saturation, double& brightness) const
{
    double r = clamp01(red), g = clamp01(green), b = clamp01(blue);
    double mx = std::max({ r, g, b }), mn = std::min({ r, g, b }), d = mx - mn;
    brightness = mx;
    saturation = mx == 0 ? 0 : d / mx;
    // Greys have no hue, and returning here keeps d = 0 out of the divisions below.
    if (d == 0) {
        hue = 0;
        return;
    }
    double h;
    if (mx == r)
        h = std::fmod((g - b) / d, 6.0);
    else if (mx == g)
        h = (b - r) / d + 2;
    else
        h = (r - g) / d + 4;
    // Between magenta and red h is negative: (1, 0, 0.5) gives -0.5, then -1/12, which is stored
    // as 11/12.
    h /= 6.0;
    hue = h < 0 ? h + 1 : h;
}

uint32_t Color::argb() const
{
    auto c = [](double v) { return static_cast<uint32_t>(std::lround(clamp01(v) * 255)); };
    return (c(alpha) << 24) | (c(red) << 16) | (c(green) << 8) | c(blue);
}

} // namespace kit
