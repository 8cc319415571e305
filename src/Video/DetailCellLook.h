// Small helpers the player's detail cells share: theme colours with their
// fallbacks and icon-font glyph titles.
#pragma once

#include "kit/ui/Button.h"
#include "kit/ui/Color.h"

#include <optional>
#include <string>

namespace DetailCellLook {

kit::Color textColor();
kit::Color highlightColor();
kit::Color controlColor();
kit::Color backgroundColor();
// The solid glyph of an icon-font code name, empty when the font lacks it.
std::string glyph(const std::string& codeName);
// Sets the button's title to a glyph of the icon font at a size.
void setGlyph(kit::Button& button, const std::string& codeName, double size, bool regularStyle = false);

} // namespace DetailCellLook
