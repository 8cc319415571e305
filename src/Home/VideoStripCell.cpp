#include "Home/VideoStripCell.h"

#include "kit/base/Queue.h"

VideoStripCell::VideoStripCell(VideoStrip::Shape shape, VideoStrip::Configure configure)
    : kit::CollectionViewCell(kit::Rect { 0, 0, 0, shape.height })
    , m_strip(std::make_shared<VideoStrip>(std::move(shape), std::move(configure)))
{
}

void VideoStripCell::configure(const std::vector<VideoItem>& videoItems)
{
    std::weak_ptr<VideoStrip> strip = m_strip;
    kit::mainQueue().async([strip, videoItems] {
        if (auto target = strip.lock()) {
            target->videoItems = videoItems;
            target->videoCollectionView()->reloadData();
        }
    });
}

void VideoStripCell::awakeFromNib()
{
    m_strip->attach(*this);
    setBackgroundColor(kit::Color::clear());
}
