// VideoCarouselItemCollectionViewCell: the wide video tile of the video
// carousel strip (nib "VideoCarouselItemCollectionViewCell"). The badge
// shows a duration and hides without one. A video from the data API (an
// empty channel id) shows the larger "hqdefault" picture. Main thread only.
#pragma once

#include "Core/VideoItem.h"
#include "Home/VideoTileCell.h"

class VideoCarouselItemCollectionViewCell : public VideoTileCell {
public:
    static constexpr const char* nibName = "VideoCarouselItemCollectionViewCell";

    VideoCarouselItemCollectionViewCell();
    static void registerNib();
    static std::shared_ptr<kit::View> loadNib();

    void configure(const VideoItem& item);
};
