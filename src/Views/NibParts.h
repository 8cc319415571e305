// NibParts: small makers the shared views' nib builders share, so every bar
// and header draws its glyph buttons and labels the same way.
#pragma once

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"

#include <memory>
#include <string>

// The screen width of the shared device constants.
double screenWidth();
// A button showing one solid glyph of the icon font (nothing when the icon
// font lacks it), for bars: 44 × 44 touch area.
std::shared_ptr<kit::Button> makeGlyphButton(const std::string& codeName, double size, kit::Color color);
std::shared_ptr<kit::Label> makeLabel(const kit::Font& font, kit::TextAlignment alignment);
// The colour bar content is drawn in where the behaviour sets none: the
// theme's bar text colour, else white (the bars are dark by default).
kit::Color barContentColor();
// Texts on the screens' own background: the theme's text colour, else white.
kit::Color themedTextColor();
// Subtitles and meta texts: the theme's text colour (else white) at 60 %
// brightness.
kit::Color secondaryTextColor();
