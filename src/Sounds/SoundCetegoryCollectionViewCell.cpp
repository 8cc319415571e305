/*
 * Builds a category tile in code and keeps it laid out. loadNib creates the picture and label,
 * puts them into the content view and stores weak references to them, then runs awakeFromNib,
 * which already needs the picture reference. After that configure replaces only the label's text,
 * and layoutSubviews fits the label to the current size.
 */
#include "Sounds/SoundCetegoryCollectionViewCell.h"

#include "Views/AppFont.h"
#include "kit/image/NamedImage.h"
#include "kit/ui/VisualEffectView.h"

SoundCetegoryCollectionViewCell::SoundCetegoryCollectionViewCell()
    : kit::CollectionViewCell(kit::Rect { 0, 0, 125, 125 })
{
}

std::shared_ptr<kit::View> SoundCetegoryCollectionViewCell::loadNib(kit::Responder*)
{
    auto cell = std::make_shared<SoundCetegoryCollectionViewCell>();
    auto background = std::make_shared<kit::ImageView>(cell->bounds());
    background->setContentMode(kit::ContentMode::ScaleAspectFill);
    background->setClipsToBounds(true);
    // The picture starts with the cell's 125 by 125 bounds and follows later size changes through
    // this mask, which is why layoutSubviews places only the label.
    background->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
    auto name = std::make_shared<kit::Label>();
    name->setFont(appFont("-Semibold", 15));
    name->setTextColor(kit::Color::white());
    name->setTextAlignment(kit::TextAlignment::Center);
    name->setNumberOfLines(2);
    cell->contentView()->addSubview(background);
    cell->contentView()->addSubview(name);
    cell->imgBackgroundView = background;
    cell->lblCategoryName = name;
    cell->awakeFromNib();
    return cell;
}

void SoundCetegoryCollectionViewCell::awakeFromNib()
{
    layer().cornerRadius = 5;
    setClipsToBounds(true);
    if (kit::namedImageExists("soundwave"))
        setBackgroundImage(kit::namedImage("soundwave"));
}

void SoundCetegoryCollectionViewCell::setBackgroundImage(const kit::ImagePtr& image)
{
    auto background = imgBackgroundView.lock();
    if (!background)
        return;
    background->setImage(image);
    auto blur = std::make_shared<kit::VisualEffectView>(kit::VisualEffectView::BlurStyle::Dark);
    blur->setFrame(background->bounds());
    blur->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
    background->addSubview(blur);
}

std::string SoundCetegoryCollectionViewCell::categoryText(const PlaylistItem& item)
{
    // A title "Rain" with the icon text "3" gives "Rain (3)"; without an icon the title stands
    // alone, with no brackets.
    if (!item.icon)
        return item.title;
    return item.title + " (" + *item.icon + ")";
}

void SoundCetegoryCollectionViewCell::configure(const PlaylistItem& item)
{
    if (auto name = lblCategoryName.lock())
        name->setText(categoryText(item));
}

void SoundCetegoryCollectionViewCell::layoutSubviews()
{
    kit::CollectionViewCell::layoutSubviews();
    const kit::Rect area = contentView()->bounds();
    // The width loses 12 for a margin of 6 on both sides: a 125 wide tile gives a 113 wide label.
    if (auto name = lblCategoryName.lock())
        name->setFrame({ 6, 0, area.width() - 12, area.height() });
}
