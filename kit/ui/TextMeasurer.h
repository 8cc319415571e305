// TextMeasurer: how big a text is when drawn in a font.
//
// kit/ui needs sizes for sizeThatFits and table heights but cannot shape
// text itself; kit/draw installs a Pango-backed measurer at start-up. Until
// then (and in model-only tests) an estimate is used: 0.55 × size per
// character, lines 1.2 × size high, words wrapped at maxWidth.
#pragma once

#include "kit/ui/Font.h"
#include "kit/ui/Geometry.h"

#include <functional>
#include <string>

namespace kit {

// maxWidth <= 0 means unbounded; maxLines 0 means no limit.
using TextMeasurer = std::function<Size(const std::string& text, const Font& font, double maxWidth, int maxLines)>;

// Installs a measurer; an empty function restores the estimate.
void setTextMeasurer(TextMeasurer);
Size measureText(const std::string& text, const Font& font, double maxWidth = 0, int maxLines = 0);
Size estimateTextSize(const std::string& text, const Font& font, double maxWidth, int maxLines);

} // namespace kit
