/*
 * Builds the small video tile at carouselItemSize and fills it from a video. loadNib has the base
 * class build the views, and configure then writes to them through weak pointers, passing over a
 * label that is gone.
 */
#include "Home/CarouselVideoItemCollectionViewCell.h"

#include "Core/Constant.h"
#include "Home/HomeCellParts.h"
#include "Home/VideoThumbnail.h"
#include "kit/ui/Nib.h"

CarouselVideoItemCollectionViewCell::CarouselVideoItemCollectionViewCell()
    : VideoTileCell(carouselItemSize())
{
}

void CarouselVideoItemCollectionViewCell::registerNib()
{
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, [](kit::Responder*) { return loadNib(); });
}

std::shared_ptr<kit::View> CarouselVideoItemCollectionViewCell::loadNib()
{
    auto cell = std::make_shared<CarouselVideoItemCollectionViewCell>();
    cell->buildViews(2);
    return cell;
}

void CarouselVideoItemCollectionViewCell::configure(const VideoItem& item)
{
    if (auto title = lblVideoTitle.lock())
        title->setText(item.videoTitle.value_or(""));
    if (isThumbnailURL(item.videoThumbnail))
        m_thumbnailLoad = loadVideoThumbnail(imgThumbnail.lock(), item.videoThumbnail);
    auto duration = lblDuration.lock();
    if (!duration)
        return;
    // A duration wins over the live flag: a live item with "3:20" shows "3:20" in the theme
    // colour. Both branches set the colour, since the badge may still carry the other one.
    if (!item.videoDuration.empty()) {
        duration->setText(item.videoDuration);
        duration->setTextColor(themeTextColor());
    } else if (item.isLive) {
        duration->setText("Live");
        duration->setTextColor(kit::Color::rgba(1, 0, 0));
    }
}
