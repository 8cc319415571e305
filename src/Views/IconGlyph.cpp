#include "Views/IconGlyph.h"

#include "kit/draw/IconFont.h"

std::optional<std::string> iconGlyph(const std::string& codeName)
{
    if (codeName.empty())
        return std::nullopt;
    for (kit::IconStyle style : { kit::IconStyle::Solid, kit::IconStyle::Regular, kit::IconStyle::Brands }) {
        if (auto glyph = kit::IconFont::glyph(codeName, style))
            return glyph;
    }
    return std::nullopt;
}

// The code points are fixed so the glyph stays the same even when the
// font's metadata cannot be read.
std::string fallbackCategoryGlyph() { return kit::IconFont::utf8(0xf059); }

std::string roundTileGlyph() { return kit::IconFont::utf8(0xf1e3); }
