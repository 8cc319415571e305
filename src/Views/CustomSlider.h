// CustomSlider: a slider class for nibs that name it; it adds nothing to the platform slider.
#pragma once

#include "kit/ui/Slider.h"

class CustomSlider : public kit::Slider {
public:
    using kit::Slider::Slider;
};
