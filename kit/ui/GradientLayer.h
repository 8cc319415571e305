// GradientLayer: a linear gradient filling the layer's frame. Points are
// unit coordinates within the frame; the default runs top to bottom.
#pragma once

#include "kit/ui/Layer.h"

namespace kit {

class GradientLayer : public Layer {
public:
    std::vector<Color> colors;
    // Stops 0...1, one per colour; empty means evenly spread.
    std::vector<double> locations;
    Point startPoint { 0.5, 0 };
    Point endPoint { 0.5, 1 };
};

} // namespace kit
