/*
 * Builds a tile whose glyph and picture share one square area above a name label. loadNib creates
 * the parts, links them to the cell and then wakes it, which applies the theme, the glyph and the
 * pad's larger name font. Frames are left to layoutSubviews, which works them out from the content
 * view's current size.
 */
#include "Views/RoundCollectionViewCell.h"

#include "Core/CMSConfig.h"
#include "Views/AppFont.h"
#include "Views/IconGlyph.h"
#include "kit/draw/IconFont.h"
#include "kit/ui/Nib.h"
#include "Core/Constant.h"

namespace {

constexpr double inset = 8;
constexpr double nameHeight = 20;

} // namespace

RoundCollectionViewCell::RoundCollectionViewCell()
    : kit::CollectionViewCell(kit::Rect { 0, 0, 90, 100 })
    , fontSize(isIPad() ? 30 : 22)
{
}

std::shared_ptr<kit::View> RoundCollectionViewCell::loadNib(kit::Responder*)
{
    auto cell = std::make_shared<RoundCollectionViewCell>();
    auto picture = std::make_shared<kit::ImageView>();
    picture->setContentMode(kit::ContentMode::ScaleAspectFit);
    // The picture gets the same frame as the glyph, so it starts hidden to leave the glyph
    // visible.
    picture->setHidden(true);
    auto icon = std::make_shared<kit::Label>();
    icon->setTextAlignment(kit::TextAlignment::Center);
    auto name = std::make_shared<kit::Label>();
    name->setFont(appFont("-Regular", 13));
    name->setTextAlignment(kit::TextAlignment::Center);
    cell->contentView()->addSubview(picture);
    cell->contentView()->addSubview(icon);
    cell->contentView()->addSubview(name);
    // These links must be set before awakeFromNib, which reaches the labels through them and skips
    // any that are missing.
    cell->imvCategory = picture;
    cell->lblIcon = icon;
    cell->lblCategoryName = name;
    cell->awakeFromNib();
    return cell;
}

void RoundCollectionViewCell::awakeFromNib()
{
    const ThemeStyle& theme = CMSConfig::settings().themeStyle;
    auto name = lblCategoryName.lock();
    auto icon = lblIcon.lock();
    if (name && isIPad())
        name->setFont(appFont("-Regular", 18));
    setBackgroundColor(theme.bgColor);
    if (icon) {
        if (theme.textColor)
            icon->setTextColor(*theme.textColor);
        // The glyph is text in the icon font, so the label needs this font to draw it.
        icon->setFont(kit::IconFont::uiFont(kit::IconStyle::Solid, fontSize));
        icon->setText(roundTileGlyph());
    }
    if (name && theme.textColor)
        name->setTextColor(*theme.textColor);
    layer().cornerRadius = 5;
}

void RoundCollectionViewCell::layoutSubviews()
{
    kit::CollectionViewCell::layoutSubviews();
    const kit::Rect area = contentView()->bounds();
    // Three insets are the space above the icon, between icon and name, and below the name. An
    // area of 90 by 100 gives min(74, 56) = 56, so the icon sits at x 17, y 8 and the name at y
    // 72. A very small area gives 0, not a negative side.
    const double circle = std::max(0.0, std::min(area.width() - 2 * inset, area.height() - 3 * inset - nameHeight));
    const kit::Rect iconArea { (area.width() - circle) / 2, inset, circle, circle };
    if (auto icon = lblIcon.lock())
        icon->setFrame(iconArea);
    if (auto picture = imvCategory.lock())
        picture->setFrame(iconArea);
    if (auto name = lblCategoryName.lock())
        name->setFrame({ inset, area.height() - inset - nameHeight, area.width() - 2 * inset, nameHeight });
}
