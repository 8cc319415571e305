// appFont: the font of every text in the app.
//
// The theme's font family (themeStyle.font) followed directly by a face
// suffix ("-Regular", "-Semibold", "-Bold", "-Light", "Light-Italic") when
// such a font exists; else "OpenSans" at the same size, without the suffix;
// else the platform's default font. Never fails. Which fonts exist is asked
// of the font library through a replaceable lookup, so tests can take fonts
// away. Main queue only.
#pragma once

#include "kit/ui/Font.h"

#include <functional>
#include <optional>
#include <string>

// The font with a PostScript-style name ("OpenSans-Bold"), or nullopt when
// no such font exists.
using FontNameLookup = std::function<std::optional<kit::Font>(const std::string& name, double size)>;

kit::Font appFont(const std::string& suffix, double size);

// Replaces the lookup; an empty function restores the font library's.
void setFontNameLookup(FontNameLookup lookup);
// The font library's own lookup.
std::optional<kit::Font> fontLibraryLookup(const std::string& name, double size);
