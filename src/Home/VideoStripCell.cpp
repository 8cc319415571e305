/*
 * Gives a collection cell its strip and passes new lists on to it.
 */
#include "Home/VideoStripCell.h"

#include "kit/base/Queue.h"
#include "kit/base/WeakBind.h"

// The base class is initialised before m_strip, so shape.height is read before shape is moved
// away.
VideoStripCell::VideoStripCell(VideoStrip::Shape shape, VideoStrip::Configure configure)
    : kit::CollectionViewCell(kit::Rect { 0, 0, 0, shape.height })
    , m_strip(std::make_shared<VideoStrip>(std::move(shape), std::move(configure)))
{
}

void VideoStripCell::configure(const std::vector<VideoItem>& videoItems)
{
    // The list is copied into the block, so the caller may change or drop its own before the block
    // runs.
    kit::mainQueue().async(kit::weakBind(m_strip, [videoItems](VideoStrip& target) {
        target.videoItems = videoItems;
        target.videoCollectionView()->reloadData();
    }));
}

void VideoStripCell::awakeFromNib()
{
    m_strip->attach(*this);
    setBackgroundColor(kit::Color::clear());
}
