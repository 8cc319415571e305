// Small builders the video browsing nibs share: labels in the app font and
// the theme's colours with their defaults.
#pragma once

#include "kit/ui/Color.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"

#include <memory>
#include <string>

std::shared_ptr<kit::Label> makeCellLabel(const kit::Font& font, kit::Color color, const kit::Rect& frame = {});
// themeStyle.textColor, else white.
kit::Color themeTextColor();
// themeStyle.bgColor, else near black.
kit::Color themeBackgroundColor();
// themeStyle.highlightColor (which falls back to the bar colour), else green.
kit::Color themeHighlightColor();
