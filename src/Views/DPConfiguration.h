// DPConfiguration: the arrow menu's sizes, colours and font. The theme's
// colours are read when a configuration is made, so a configuration made
// before the settings load keeps the fallbacks.
#pragma once

#include "kit/ui/Color.h"
#include "kit/ui/Font.h"
#include "kit/ui/Geometry.h"
#include "kit/ui/Label.h"

struct DPConfiguration {
    // The defaults: theme colours with their fallbacks, appFont "-Regular" 15.
    DPConfiguration();

    double menuRowHeight = 40;
    double menuWidth = 200;
    kit::Color textColor;
    kit::Font textFont;
    kit::Color borderColor;
    double borderWidth = 0.2;
    kit::Color backgoundTintColor;
    double cornerRadius = 10;
    kit::TextAlignment textAlignment = kit::TextAlignment::Left;
    bool ignoreImageOriginalColor = true;
    kit::Color menuSeparatorColor;
    kit::EdgeInsets menuSeparatorInset { 0, 6, 0, 6 };
};
