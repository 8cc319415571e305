/*
 * Builds the cell in code and registers the builder under the nib's name, so loading that nib runs
 * loadNib. The subviews are owned by the content view, and the cell points at them weakly for
 * configure to fill.
 */
#include "Recording/MenuItemCollectionViewCell.h"

#include "Core/CMSConfig.h"
#include "Views/AppFont.h"
#include "kit/image/NamedImage.h"
#include "kit/ui/Nib.h"

MenuItemCollectionViewCell::MenuItemCollectionViewCell()
    : kit::CollectionViewCell(kit::Rect { 0, 0, side, side })
{
}

void MenuItemCollectionViewCell::registerNib()
{
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, [](kit::Responder*) { return loadNib(); });
}

std::shared_ptr<kit::View> MenuItemCollectionViewCell::loadNib()
{
    const auto& theme = CMSConfig::settings().themeStyle;
    auto cell = std::make_shared<MenuItemCollectionViewCell>();
    cell->contentView()->setFrame(cell->bounds());
    cell->contentView()->setBackgroundColor(theme.bgColorNavigationBar);
    cell->contentView()->layer().cornerRadius = 8;
    cell->contentView()->setClipsToBounds(true);

    // Centred across the cell: (60 - 24) / 2 = 18.
    auto icon = std::make_shared<kit::ImageView>(kit::Rect { 18, 8, 24, 24 });
    icon->setContentMode(kit::ContentMode::ScaleAspectFit);
    // Two points are left free on each side, so the title is 56 wide.
    auto title = std::make_shared<kit::Label>(kit::Rect { 2, 36, side - 4, 18 });
    title->setFont(appFont("-Regular", 11));
    title->setTextColor(theme.textColor.value_or(kit::Color::white()));
    title->setTextAlignment(kit::TextAlignment::Center);
    cell->contentView()->addSubview(icon);
    cell->contentView()->addSubview(title);
    // The weak members need the views already added above, as otherwise nothing would own them
    // once this function returns.
    cell->imvIcon = icon;
    cell->lblTitle = title;
    return cell;
}

void MenuItemCollectionViewCell::configure(const PlaylistItem& item)
{
    if (auto title = lblTitle.lock())
        title->setText(item.title);
    if (!item.icon)
        return;
    if (auto icon = imvIcon.lock())
        icon->setImage(kit::namedImage(*item.icon));
}
