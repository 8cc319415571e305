/*
 * Builds a format tile in code and registers that builder under the nib name, so a collection can
 * create tiles as if from a nib file.
 */
#include "VorOrovur/MediaFormatCollectionViewCell.h"

#include "Core/CMSConfig.h"
#include "Views/AppFont.h"
#include "kit/ui/Nib.h"

MediaFormatCollectionViewCell::MediaFormatCollectionViewCell()
    : kit::CollectionViewCell(kit::Rect { 0, 0, side, side })
{
}

void MediaFormatCollectionViewCell::registerNib()
{
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, [](kit::Responder*) { return loadNib(); });
}

std::shared_ptr<kit::View> MediaFormatCollectionViewCell::loadNib()
{
    auto cell = std::make_shared<MediaFormatCollectionViewCell>();
    cell->contentView()->setFrame(cell->bounds());
    auto title = std::make_shared<kit::Label>(cell->bounds());
    title->setFont(appFont("-Semibold", 13));
    title->setTextAlignment(kit::TextAlignment::Center);
    // Lets the title follow the content view when the tile is resized.
    title->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
    cell->contentView()->addSubview(title);
    cell->lblTitle = title;
    // Called by hand, as the tile is built in code; it needs the content view, whose corners and
    // colour it sets.
    cell->awakeFromNib();
    return cell;
}

void MediaFormatCollectionViewCell::awakeFromNib()
{
    contentView()->setBackgroundColor(CMSConfig::settings().themeStyle.bgColor);
    contentView()->layer().cornerRadius = 5;
    contentView()->setClipsToBounds(true);
}
