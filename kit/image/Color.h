// Color: an RGBA colour with components from 0 to 1 (sRGB, not premultiplied).
//
// Besides plain components it offers the HSB view the app uses to brighten
// or darken theme colours, and the few named colours screens use.
#pragma once

#include <cstdint>

namespace kit {

struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;

    static Color rgba(double r, double g, double b, double a = 1.0) { return Color { r, g, b, a }; }
    // 0xRRGGBB and an alpha.
    static Color fromRGB(uint32_t rgb, double alpha = 1.0);
    static Color hsba(double hue, double saturation, double brightness, double alpha = 1.0);

    static Color clear() { return Color {}; }
    static Color black() { return rgba(0, 0, 0); }
    static Color white() { return rgba(1, 1, 1); }
    static Color gray() { return rgba(0.5, 0.5, 0.5); }
    static Color cyan() { return rgba(0, 1, 1); }

    Color withAlpha(double a) const { return Color { red, green, blue, a }; }
    // Hue, saturation and brightness, each 0...1.
    void getHSB(double& hue, double& saturation, double& brightness) const;
    // 0xAARRGGBB, rounded.
    uint32_t argb() const;

    bool operator==(const Color&) const = default;
};

} // namespace kit
