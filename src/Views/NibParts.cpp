/*
 * Supplies the glyph buttons, labels and theme colours with their fallbacks; the colours are
 * looked up in the settings at each call.
 */
#include "Views/NibParts.h"

#include "Core/CMSConfig.h"
#include "Core/ColorExtensions.h"
#include "kit/draw/IconFont.h"
#include "Core/Constant.h"

double screenWidth() { return screenBounds().width(); }

std::shared_ptr<kit::Button> makeGlyphButton(const std::string& codeName, double size, kit::Color color)
{
    auto button = kit::Button::make();
    button->setFrame({ 0, 0, 44, 44 });
    // The font and the glyph below must use the same icon style, or the character may not exist in
    // the font.
    button->titleLabel()->setFont(kit::IconFont::uiFont(kit::IconStyle::Solid, size));
    button->setTitle(kit::IconFont::glyph(codeName, kit::IconStyle::Solid).value_or(""));
    button->setTitleColor(color);
    // Half the colour's opacity while pressed gives the touch a visible response.
    button->setTitleColor(color.withAlpha(0.5), kit::ControlState::Highlighted);
    return button;
}

std::shared_ptr<kit::Label> makeLabel(const kit::Font& font, kit::TextAlignment alignment)
{
    auto label = std::make_shared<kit::Label>();
    label->setFont(font);
    label->setTextAlignment(alignment);
    return label;
}

kit::Color barContentColor()
{
    return CMSConfig::settings().themeStyle.textColorNavigationBar.value_or(kit::Color::white());
}

kit::Color themedTextColor() { return CMSConfig::settings().themeStyle.textColor.value_or(kit::Color::white()); }

// The fallback to white is applied before dimming, so a theme without a text colour still gets a
// dimmed shade.
kit::Color secondaryTextColor() { return colorWithBrightnessFactor(themedTextColor(), 0.6); }
