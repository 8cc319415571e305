// VideoStripCell: what the feed's two video strip cells share
// (CarouselVideoCollectionViewCell, VideoCarouselCollectionViewCell): a
// collection-view cell holding one VideoStrip.
//
// configure() never applies at once: the new list and the reload run on a
// later turn of the main queue, as the feed expects while it lays out. The
// strip is made once per cell and kept across reuse. Main thread only.
#pragma once

#include "Home/VideoStrip.h"
#include "kit/ui/CollectionViewCell.h"

#include <memory>
#include <vector>

class VideoStripCell : public kit::CollectionViewCell {
public:
    VideoStripCell(VideoStrip::Shape shape, VideoStrip::Configure configure);

    const std::string& cellId() const { return m_strip->cellId; }
    const std::vector<VideoItem>& videoItems() const { return m_strip->videoItems; }
    const std::shared_ptr<kit::CollectionView>& videoCollectionView() const { return m_strip->videoCollectionView(); }

    void configure(const std::vector<VideoItem>& videoItems);
    void awakeFromNib();

private:
    std::shared_ptr<VideoStrip> m_strip;
};
