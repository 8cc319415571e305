/*
 * Fills in the font and colours of a new configuration, taking text, border and background colours
 * from the theme and a fixed colour wherever the theme has none.
 */
#include "Views/DPConfiguration.h"

#include "Core/CMSConfig.h"
#include "Views/AppFont.h"

DPConfiguration::DPConfiguration()
    : textFont(appFont("-Regular", 15))
{
    const ThemeStyle& theme = CMSConfig::settings().themeStyle;
    textColor = theme.textColor.value_or(kit::Color::black());
    borderColor = theme.highlightColor.value_or(kit::Color::rgba(80 / 255.0, 80 / 255.0, 80 / 255.0, 1));
    backgoundTintColor = theme.bgColor.value_or(kit::Color::white());
    // The platform's light grey: white at two thirds.
    menuSeparatorColor = kit::Color::rgba(2 / 3.0, 2 / 3.0, 2 / 3.0, 1);
}
