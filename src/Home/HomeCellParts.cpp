/*
 * Builds cell labels and resolves theme colours with fallbacks. The colours are read from the
 * settings at each call and returned by value, so a label already made keeps its colour when the
 * theme changes.
 */
#include "Home/HomeCellParts.h"

#include "Core/CMSConfig.h"

std::shared_ptr<kit::Label> makeCellLabel(const kit::Font& font, kit::Color color, const kit::Rect& frame)
{
    auto label = std::make_shared<kit::Label>(frame);
    label->setFont(font);
    label->setTextColor(color);
    return label;
}

kit::Color themeTextColor() { return CMSConfig::settings().themeStyle.textColor.value_or(kit::Color::white()); }

kit::Color themeBackgroundColor()
{
    return CMSConfig::settings().themeStyle.bgColor.value_or(kit::Color::fromRGB(0x121212));
}

kit::Color themeHighlightColor()
{
    const auto& theme = CMSConfig::settings().themeStyle;
    if (theme.highlightColor)
        return *theme.highlightColor;
    return theme.bgColorNavigationBar.value_or(kit::Color::fromRGB(0x1DB954));
}
