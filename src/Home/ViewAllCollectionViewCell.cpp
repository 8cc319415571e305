/*
 * Builds the bordered "View all" tile in code, at the size of the other carousel items.
 */
#include "Home/ViewAllCollectionViewCell.h"

#include "Core/Constant.h"
#include "Home/HomeCellParts.h"
#include "Views/AppFont.h"
#include "kit/ui/Nib.h"

ViewAllCollectionViewCell::ViewAllCollectionViewCell()
    : kit::CollectionViewCell(kit::Rect { 0, 0, carouselItemSize().width, carouselItemSize().height })
{
}

void ViewAllCollectionViewCell::registerNib()
{
    // A nib already registered under this name is kept, so repeated calls change nothing.
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, [](kit::Responder*) { return loadNib(); });
}

std::shared_ptr<kit::View> ViewAllCollectionViewCell::loadNib()
{
    auto cell = std::make_shared<ViewAllCollectionViewCell>();
    // The theme's colours are read once, while the tile is built; a tile that exists already does
    // not follow a later theme change.
    cell->contentView()->setBackgroundColor(themeBackgroundColor());
    cell->layer().cornerRadius = 6;
    cell->layer().borderWidth = 1;
    cell->layer().borderColor = themeHighlightColor();
    auto label = makeCellLabel(appFont("-Bold", 14), themeHighlightColor(), cell->bounds());
    label->setText("View all");
    label->setTextAlignment(kit::TextAlignment::Center);
    // The label starts at the tile's full bounds and stretches with them, which keeps the text
    // centred at other sizes.
    label->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
    cell->contentView()->addSubview(label);
    return cell;
}
