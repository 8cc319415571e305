// ShapeLayer: a path filled and stroked in the layer's coordinates.
#pragma once

#include "kit/ui/BezierPath.h"
#include "kit/ui/Layer.h"

namespace kit {

class ShapeLayer : public Layer {
public:
    BezierPath path;
    std::optional<Color> fillColor = Color::black(); // nullopt: no fill
    std::optional<Color> strokeColor;                // nullopt: no stroke
    double lineWidth = 1;
    LineCap lineCap = LineCap::Butt;
    LineJoin lineJoin = LineJoin::Miter;
    bool evenOddFill = false;
    // Portion of the path stroked, 0...1 (progress rings).
    double strokeStart = 0;
    double strokeEnd = 1;
};

} // namespace kit
