/*
 * Builds a side-menu row in code and fills it from a menu item. The constructor lays out the two
 * labels and applies the theme's backgrounds; setMenuItem then sets glyph, title and colours for
 * the item shown. The content view keeps the labels alive while the cell holds them weakly, so
 * filling starts by checking that both still exist.
 */
#include "App/MenuViewCell.h"

#include "Core/CMSConfig.h"
#include "Views/AppFont.h"
#include "kit/draw/IconFont.h"
#include "kit/ui/Nib.h"

MenuViewCell::MenuViewCell()
    : kit::TableViewCell(kit::TableViewCell::Style::Default, reuseIdentifier)
{
    setFrame({ 0, 0, 320, 44 });
    auto icon = std::make_shared<kit::Label>(kit::Rect { 16, 0, 32, 44 });
    icon->setTextAlignment(kit::TextAlignment::Center);
    icon->setAutoresizingMask(kit::Autoresizing::FlexibleHeight);
    // The title starts 12 points after the icon (16 + 32 + 12 = 60) and ends 16 points before the
    // right edge (60 + 244 = 304 of 320).
    auto title = std::make_shared<kit::Label>(kit::Rect { 60, 0, 244, 44 });
    title->setFont(appFont("-Regular", 15));
    title->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
    contentView()->addSubview(icon);
    contentView()->addSubview(title);
    m_lblIcon = icon;
    m_lblTitle = title;

    const auto& theme = CMSConfig::settings().themeStyle;
    setBackgroundColor(theme.bgColor);
    contentView()->setBackgroundColor(theme.bgColor);
    icon->setFont(kit::IconFont::uiFont(kit::IconStyle::Regular, iconSize));
}

void MenuViewCell::registerNib()
{
    kit::Nib::registerView(nibName, [](kit::Responder*) { return std::make_shared<MenuViewCell>(); });
}

void MenuViewCell::setMenuItem(const PlaylistItem& item, const std::optional<PlaylistItem>& currentItem)
{
    auto icon = lblIcon();
    auto title = lblTitle();
    if (!icon || !title)
        return;
    // A brand code is only known in the brands style, so look the glyph up
    // in the style the row asks for.
    const std::string note = item.note.value_or("");
    const auto style = note == "solid" ? kit::IconStyle::Solid : note == "brand" ? kit::IconStyle::Brands : kit::IconStyle::Regular;
    std::optional<std::string> glyph;
    if (item.icon && !item.icon->empty())
        glyph = kit::IconFont::glyph(*item.icon, style);
    if (!glyph)
        glyph = kit::IconFont::glyph(fallbackIcon, kit::IconStyle::Solid);
    // A plain bullet stands in when even the fallback code has no glyph.
    icon->setText(glyph.value_or("•"));
    if (note == "solid")
        icon->setFont(kit::IconFont::uiFont(kit::IconStyle::Solid, iconSize));
    else if (note == "brand")
        icon->setFont(kit::IconFont::uiFont(kit::IconStyle::Brands, iconSize));
    title->setText(item.title);

    const auto& theme = CMSConfig::settings().themeStyle;
    // Items are matched by title alone, so two items with the same title are both highlighted;
    // without a current item none is.
    const bool highlighted = currentItem && currentItem->title == item.title;
    const auto colour = highlighted ? theme.highlightColor : theme.textColor;
    if (colour) {
        title->setTextColor(*colour);
        icon->setTextColor(*colour);
    }
}
