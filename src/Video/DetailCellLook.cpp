/*
 * Reads the theme from the settings at each call, so a changed theme shows the next time a cell
 * asks, and puts a fixed colour in place of an unset one.
 */
#include "Video/DetailCellLook.h"

#include "Core/CMSConfig.h"
#include "kit/draw/IconFont.h"

namespace DetailCellLook {

kit::Color textColor() { return CMSConfig::settings().themeStyle.textColor.value_or(kit::Color::white()); }

kit::Color highlightColor()
{
    return CMSConfig::settings().themeStyle.highlightColor.value_or(kit::Color::fromRGB(0x2ECC71));
}

kit::Color controlColor()
{
    return CMSConfig::settings().themeStyle.playerControlColor.value_or(kit::Color::white());
}

kit::Color backgroundColor() { return CMSConfig::settings().themeStyle.bgColor.value_or(kit::Color::black()); }

std::string glyph(const std::string& codeName) { return kit::IconFont::glyph(codeName, kit::IconStyle::Solid).value_or(""); }

void setGlyph(kit::Button& button, const std::string& codeName, double size, bool regularStyle)
{
    auto style = regularStyle ? kit::IconStyle::Regular : kit::IconStyle::Solid;
    // The font and the glyph lookup must use the same style; a code name without a glyph there
    // leaves the title empty.
    button.titleLabel()->setFont(kit::IconFont::uiFont(style, size));
    button.setTitle(kit::IconFont::glyph(codeName, style).value_or(""));
}

} // namespace DetailCellLook
