// CarouselVideoCollectionViewCell: a feed strip of small video tiles (carouselItemSize), insets 5, 5, 10, 0, as high as a tile (nib "CarouselVideoCollectionViewCell"). See VideoStripCell.
#pragma once

#include "Home/VideoStripCell.h"

class CarouselVideoCollectionViewCell : public VideoStripCell {
public:
    static constexpr const char* nibName = "CarouselVideoCollectionViewCell";

    CarouselVideoCollectionViewCell();
    static void registerNib();
    static std::shared_ptr<kit::View> loadNib();
};
