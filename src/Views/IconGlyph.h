// Icon-font glyphs for tiles: the glyph of a code name in whichever style
// has it, and the two fixed glyphs the tiles fall back to.
#pragma once

#include <optional>
#include <string>

// The glyph text for a code name, tried in the solid, regular and brands
// styles; nullopt for an empty or unknown name, or without the icon font.
std::optional<std::string> iconGlyph(const std::string& codeName);
// A question mark in a circle: the category tile's glyph for a missing or unknown icon.
std::string fallbackCategoryGlyph();
// A football: the round tile's glyph.
std::string roundTileGlyph();
