// CarouselVideoItemCollectionViewCell: the small video tile of the
// carousel strip (nib "CarouselVideoItemCollectionViewCell"). Its badge
// shows the duration, or "Live" in red for a live video without one; a
// video with neither leaves the badge as it was. Main thread only.
#pragma once

#include "Core/VideoItem.h"
#include "Home/VideoTileCell.h"

class CarouselVideoItemCollectionViewCell : public VideoTileCell {
public:
    static constexpr const char* nibName = "CarouselVideoItemCollectionViewCell";

    CarouselVideoItemCollectionViewCell();
    static void registerNib();
    static std::shared_ptr<kit::View> loadNib();

    void configure(const VideoItem& item);
};
