/*
 * Sets up the shared strip for small video tiles: shape() gives the tile's nib name, size and
 * spacing, and fill() hands a video to a tile. Both go to the VideoStripCell constructor, which
 * does the rest.
 */
#include "Home/CarouselVideoCollectionViewCell.h"

#include "Core/Constant.h"
#include "Home/CarouselVideoItemCollectionViewCell.h"
#include "kit/ui/Nib.h"

namespace {

VideoStrip::Shape shape()
{
    const kit::Size tile = carouselItemSize();
    return { CarouselVideoItemCollectionViewCell::nibName, tile, { 5, 5, 10, 0 }, 10, tile.height };
}

void fill(kit::CollectionViewCell& cell, const VideoItem& item)
{
    if (auto* tile = dynamic_cast<CarouselVideoItemCollectionViewCell*>(&cell))
        tile->configure(item);
}

} // namespace

CarouselVideoCollectionViewCell::CarouselVideoCollectionViewCell()
    : VideoStripCell(shape(), fill)
{
}

void CarouselVideoCollectionViewCell::registerNib()
{
    // The strip's shape refers to its tile by nib name, so registering the strip registers the
    // tile as well.
    CarouselVideoItemCollectionViewCell::registerNib();
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, [](kit::Responder*) { return loadNib(); });
}

std::shared_ptr<kit::View> CarouselVideoCollectionViewCell::loadNib()
{
    auto cell = std::make_shared<CarouselVideoCollectionViewCell>();
    cell->awakeFromNib();
    return cell;
}
