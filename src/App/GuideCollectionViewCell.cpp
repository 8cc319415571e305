/*
 * Builds a carousel cell in code, registers it under a nib name and fills it from an item. loadNib
 * creates the labels and runs awakeFromNib for the theme colours and first icon font; configure
 * later sets the texts and may change that font. layoutSubviews stacks the labels downwards, using
 * the measured title height. The cell holds its labels weakly, with the content view keeping them
 * alive, so the other methods check each one before use.
 */
#include "App/GuideCollectionViewCell.h"

#include "Core/CMSConfig.h"
#include "Core/ColorExtensions.h"
#include "Views/AppFont.h"
#include "kit/draw/IconFont.h"
#include "kit/ui/Nib.h"

namespace {
// Only the starting frame; layoutSubviews works from the content view's current bounds.
constexpr double nibWidth = 320;
constexpr double nibHeight = 240;
constexpr double iconSide = 56;
}

void GuideCollectionViewCell::registerNib()
{
    // Makes repeated calls harmless, since a name already registered is left alone.
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, &GuideCollectionViewCell::loadNib);
}

// The nib: the cell itself with the glyph on top, the title below it and
// the text under the title.
std::shared_ptr<kit::View> GuideCollectionViewCell::loadNib(kit::Responder*)
{
    auto cell = std::make_shared<GuideCollectionViewCell>();
    cell->setFrame({ 0, 0, nibWidth, nibHeight });
    auto& content = *cell->contentView();

    auto icon = std::make_shared<kit::Label>();
    icon->setTextAlignment(kit::TextAlignment::Center);
    content.addSubview(icon);

    auto title = std::make_shared<kit::Label>();
    title->setFont(appFont("-Bold", 20));
    title->setTextAlignment(kit::TextAlignment::Center);
    title->setNumberOfLines(2);
    content.addSubview(title);

    auto text = std::make_shared<kit::Label>();
    text->setFont(appFont("-Regular", 15));
    text->setTextAlignment(kit::TextAlignment::Center);
    text->setNumberOfLines(0);
    content.addSubview(text);

    cell->m_lblIcon = icon;
    cell->m_lblTitle = title;
    cell->m_lblContent = text;
    // Has to follow the three assignments above, because awakeFromNib reaches the labels through
    // those members and would skip them all if they were unset.
    cell->awakeFromNib();
    return cell;
}

void GuideCollectionViewCell::awakeFromNib()
{
    const auto& theme = CMSConfig::settings().themeStyle;
    auto content = lblContent();
    auto title = lblTitle();
    auto icon = lblIcon();
    if (content)
        content->sizeToFit();
    if (title && theme.textColor)
        title->setTextColor(*theme.textColor);
    // Derived from the title's colour, so one theme setting drives both labels; without it each
    // keeps its own default.
    if (content && theme.textColor)
        content->setTextColor(colorWithBrightnessFactor(*theme.textColor, 0.8));
    if (icon) {
        if (theme.highlightColor)
            icon->setTextColor(*theme.highlightColor);
        // This size lasts until configure meets a "solid" or "brand" note, which sets 20 points
        // instead.
        icon->setFont(kit::IconFont::uiFont(kit::IconStyle::Regular, 22));
    }
    contentView()->setBackgroundColor(theme.bgColor);
}

void GuideCollectionViewCell::configure(const PlaylistItem& item)
{
    auto icon = lblIcon();
    if (auto title = lblTitle())
        title->setText(item.title);
    if (auto content = lblContent(); content && item.subnote)
        content->setText(*item.subnote);
    if (!icon)
        return;

    if (item.note == "solid")
        icon->setFont(kit::IconFont::uiFont(kit::IconStyle::Solid, 20));
    else if (item.note == "brand")
        icon->setFont(kit::IconFont::uiFont(kit::IconStyle::Brands, 20));

    // A code names one code point whatever the style; look it up in the
    // label's style first, then in the others.
    std::optional<std::string> glyph;
    if (item.icon && !item.icon->empty()) {
        // A font that has no known icon style counts as Regular, so the lookup always has a style
        // to start with.
        auto current = kit::IconFont::styleOf(icon->font()).value_or(kit::IconStyle::Regular);
        glyph = kit::IconFont::glyph(*item.icon, current);
        for (auto style : { kit::IconStyle::Solid, kit::IconStyle::Regular, kit::IconStyle::Brands })
            if (!glyph)
                glyph = kit::IconFont::glyph(*item.icon, style);
    }
    if (!glyph)
        glyph = kit::IconFont::glyph(fallbackGlyphName, kit::IconStyle::Regular);
    // Last resort when even the fallback name has no glyph, so the label gets a visible mark and
    // not a reused cell's old icon.
    icon->setText(glyph.value_or("?"));
}

void GuideCollectionViewCell::layoutSubviews()
{
    kit::CollectionViewCell::layoutSubviews();
    auto area = contentView()->bounds();
    // Leaves 16 points on each side: 320 gives 288, and anything under 32 gives 0, not a negative
    // width.
    double width = std::max(0.0, area.width() - 32);
    double y = 16;
    if (auto icon = lblIcon())
        icon->setFrame({ 16, y, width, iconSide });
    // The title starts at 16 + 56 + 8 = 80, even if the icon label is gone.
    y += iconSide + 8;
    if (auto title = lblTitle()) {
        double height = title->sizeThatFits({ width, 0 }).height;
        title->setFrame({ 16, y, width, height });
        y += height + 8;
    }
    // The text takes what is left above a 16-point bottom margin. In a 240-point cell with a
    // 48-point title, y is 136 and the height 88; a title too tall for the cell leaves 0.
    if (auto content = lblContent())
        content->setFrame({ 16, y, width, std::max(0.0, area.height() - y - 16) });
}
