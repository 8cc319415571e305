// VideoCarouselCollectionViewCell: a feed strip of wide video tiles (videoCarouselItemSize), insets 0, 0, 10, 0, 10 points above the video carousel height (nib "VideoCarouselCollectionViewCell"). See VideoStripCell.
#pragma once

#include "Home/VideoStripCell.h"

class VideoCarouselCollectionViewCell : public VideoStripCell {
public:
    static constexpr const char* nibName = "VideoCarouselCollectionViewCell";

    VideoCarouselCollectionViewCell();
    static void registerNib();
    static std::shared_ptr<kit::View> loadNib();
};
