/*
 * Builds and fills a category cell: a blurred background, a glyph or a picture in the same place,
 * and a title below. loadNib() creates the views in code, hands them to the outlets and calls
 * awakeFromNib() for the theme's styling. configure() then runs for each item and decides which of
 * glyph and picture shows, while layoutSubviews() places both. The outlets are weak, so every use
 * locks them and copes with a view that is gone.
 */
#include "Views/CategoryCollectionViewCell.h"

#include "Core/CMSConfig.h"
#include "Views/AppFont.h"
#include "Views/IconGlyph.h"
#include "kit/draw/IconFont.h"
#include "kit/image/NamedImage.h"
#include "kit/ui/Nib.h"
#include "Core/Constant.h"
#include "kit/ui/VisualEffectView.h"

namespace {

constexpr double inset = 8;
constexpr double nameHeight = 22;

} // namespace

CategoryCollectionViewCell::CategoryCollectionViewCell()
    : kit::CollectionViewCell(kit::Rect { 0, 0, 160, 90 })
    , fontSize(isIPad() ? 50 : 25)
{
}

std::shared_ptr<kit::View> CategoryCollectionViewCell::loadNib(kit::Responder*)
{
    auto cell = std::make_shared<CategoryCollectionViewCell>();
    auto background = std::make_shared<kit::ImageView>(cell->bounds());
    background->setContentMode(kit::ContentMode::ScaleAspectFill);
    background->setClipsToBounds(true);
    background->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
    auto picture = std::make_shared<kit::ImageView>();
    picture->setContentMode(kit::ContentMode::ScaleAspectFit);
    picture->setHidden(true);
    auto icon = std::make_shared<kit::Label>();
    icon->setTextAlignment(kit::TextAlignment::Center);
    auto name = std::make_shared<kit::Label>();
    name->setFont(appFont("-Regular", 15));
    name->setTextAlignment(kit::TextAlignment::Center);
    if (auto color = CMSConfig::settings().themeStyle.textColor)
        name->setTextColor(*color);
    // Added back to front, so the background lies under the rest; the content view is also what
    // keeps the subviews alive once this function returns.
    cell->contentView()->addSubview(background);
    cell->contentView()->addSubview(picture);
    cell->contentView()->addSubview(icon);
    cell->contentView()->addSubview(name);
    cell->imgBackgroundView = background;
    cell->imvCategory = picture;
    cell->lblIcon = icon;
    cell->lblCategoryName = name;
    // Has to come after the outlets are set, as it styles the views through them.
    cell->awakeFromNib();
    return cell;
}

void CategoryCollectionViewCell::awakeFromNib()
{
    const ThemeStyle& theme = CMSConfig::settings().themeStyle;
    auto name = lblCategoryName.lock();
    auto icon = lblIcon.lock();
    // Replaces the size of 15 given in loadNib() on an iPad.
    if (name && isIPad())
        name->setFont(appFont("-Regular", 17));
    setBackgroundColor(theme.bgColor);
    if (icon) {
        if (theme.textColor)
            icon->setTextColor(*theme.textColor);
        icon->setFont(kit::IconFont::uiFont(kit::IconStyle::Regular, fontSize));
    }
    layer().cornerRadius = 5;
    setClipsToBounds(true);
    auto background = imgBackgroundView.lock();
    // Without the "sound" image the blur is left out too, and the cell shows the theme's plain
    // background colour.
    if (background && kit::namedImageExists("sound")) {
        background->setImage(kit::namedImage("sound"));
        auto blur = std::make_shared<kit::VisualEffectView>(kit::VisualEffectView::BlurStyle::Dark);
        blur->setFrame(background->bounds());
        // Lets the blur follow the background, which itself grows with the cell from its initial
        // 160 by 90.
        blur->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
        background->addSubview(blur);
    }
}

void CategoryCollectionViewCell::configure(const PlaylistItem& item)
{
    auto icon = lblIcon.lock();
    auto picture = imvCategory.lock();
    std::optional<std::string> glyph;
    if (item.icon && !item.icon->empty())
        glyph = iconGlyph(*item.icon);
    // Set before the note is looked at, so the glyph is ready even for an "image" item whose
    // picture turns out not to exist.
    if (icon)
        icon->setText(glyph.value_or(fallbackCategoryGlyph()));

    // Also hides the picture, since a reused cell may still show the one of its previous item.
    // Without a style the label keeps the font it has.
    auto showGlyph = [&](std::optional<kit::IconStyle> style) {
        if (icon) {
            if (style)
                icon->setFont(kit::IconFont::uiFont(*style, fontSize));
            icon->setHidden(false);
        }
        if (picture)
            picture->setHidden(true);
    };
    if (item.note == "solid") {
        showGlyph(kit::IconStyle::Solid);
    } else if (item.note == "brand") {
        showGlyph(kit::IconStyle::Brands);
    } else if (item.note == "image") {
        // For this note the icon field is an image name rather than a glyph name.
        kit::ImagePtr image = item.icon ? kit::namedImage(*item.icon) : nullptr;
        if (image) {
            if (icon)
                icon->setHidden(true);
            if (picture) {
                // Undoes the hiding done by loadNib() or by an earlier glyph item.
                picture->setHidden(false);
                picture->setImage(image);
            }
        } else {
            showGlyph(std::nullopt);
        }
    }

    if (auto name = lblCategoryName.lock())
        name->setText(item.title);
}

void CategoryCollectionViewCell::layoutSubviews()
{
    kit::CollectionViewCell::layoutSubviews();
    const kit::Rect area = contentView()->bounds();
    // Three insets are taken off the height: above the icon, between icon and name, and below the
    // name. At 160 by 90 the icon area is 144 by 90 - 24 - 22 = 44, ending at y = 52, and the name
    // runs from 60 to 82.
    const kit::Rect iconArea { inset, inset, area.width() - 2 * inset, area.height() - 3 * inset - nameHeight };
    if (auto icon = lblIcon.lock())
        icon->setFrame(iconArea);
    if (auto picture = imvCategory.lock())
        picture->setFrame(iconArea);
    if (auto name = lblCategoryName.lock())
        name->setFrame({ inset, area.height() - inset - nameHeight, area.width() - 2 * inset, nameHeight });
}
