/*
 * Sets up a strip of wide video tiles by handing VideoStripCell a shape and a function that fills
 * one tile.
 */
#include "Home/VideoCarouselCollectionViewCell.h"

#include "Core/Constant.h"
#include "Home/VideoCarouselItemCollectionViewCell.h"
#include "kit/ui/Nib.h"

namespace {

VideoStrip::Shape carouselShape()
{
    // The strip is lower than a tile and its insets, so the tiles keep to one row.
    const double videoCarouselHeight = isIPad() ? 165 : 100;
    // Off a pad, for example, the strip is 100 + 10 = 110 high.
    return { VideoCarouselItemCollectionViewCell::nibName, videoCarouselItemSize(), { 0, 0, 10, 0 }, 10, videoCarouselHeight + 10 };
}

void fillCarouselCell(kit::CollectionViewCell& cell, const VideoItem& item)
{
    // Cells arrive as the base type, so one of another class is left unfilled.
    if (auto* tile = dynamic_cast<VideoCarouselItemCollectionViewCell*>(&cell))
        tile->configure(item);
}

} // namespace

VideoCarouselCollectionViewCell::VideoCarouselCollectionViewCell()
    : VideoStripCell(carouselShape(), fillCarouselCell)
{
}

void VideoCarouselCollectionViewCell::registerNib()
{
    // Registered along with the strip, because the shape refers to the tile by its nib name.
    VideoCarouselItemCollectionViewCell::registerNib();
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, [](kit::Responder*) { return loadNib(); });
}

std::shared_ptr<kit::View> VideoCarouselCollectionViewCell::loadNib()
{
    auto cell = std::make_shared<VideoCarouselCollectionViewCell>();
    cell->awakeFromNib();
    return cell;
}
