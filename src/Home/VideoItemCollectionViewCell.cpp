/*
 * Builds and fills a small video tile with the picture on top, the duration over its lower right
 * corner and a two-line title below. loadNib sets the frames once for the grid's item size and
 * leaves later size changes to the autoresizing masks. configure starts the picture's load and
 * prepareForReuse drops its token.
 */
#include "Home/VideoItemCollectionViewCell.h"

#include "Core/Constant.h"
#include "Home/HomeCellParts.h"
#include "Home/VideoThumbnail.h"
#include "Views/AppFont.h"
#include "kit/ui/Nib.h"

VideoItemCollectionViewCell::VideoItemCollectionViewCell()
    : kit::CollectionViewCell(kit::Rect { 0, 0, videoGridItemWidth(), videoGridItemHeight() })
{
}

void VideoItemCollectionViewCell::registerNib()
{
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, [](kit::Responder*) { return loadNib(); });
}

std::shared_ptr<kit::View> VideoItemCollectionViewCell::loadNib()
{
    const kit::Color text = themeTextColor();
    auto cell = std::make_shared<VideoItemCollectionViewCell>();
    const kit::Rect bounds = cell->bounds();
    cell->setBackgroundColor(themeBackgroundColor());
    // The title's strip takes the lower 30 points: a gap of 2, 26 of text and 2 beneath. In a tile
    // 120 high the picture ends at 90 and the title runs from 92 to 118.
    const double thumbHeight = bounds.height() - 30;
    auto thumbnail = std::make_shared<kit::ImageView>(kit::Rect { 0, 0, bounds.width(), thumbHeight });
    thumbnail->setContentMode(kit::ContentMode::ScaleAspectFill);
    thumbnail->setClipsToBounds(true);
    // The picture takes up any growth in both directions, while the badge and the title keep their
    // distance from the bottom edge.
    thumbnail->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
    // Leaves 4 points between the badge and the picture's right and lower edges.
    auto duration = makeCellLabel(appFont("-Semibold", 10), text, { bounds.width() - 46, thumbHeight - 18, 42, 14 });
    duration->setTextAlignment(kit::TextAlignment::Center);
    duration->setBackgroundColor(kit::Color::rgba(0, 0, 0, 0.7));
    duration->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin | kit::Autoresizing::FlexibleTopMargin);
    auto title = makeCellLabel(appFont("-Regular", 11), text, { 2, thumbHeight + 2, bounds.width() - 4, 26 });
    title->setNumberOfLines(2);
    title->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleTopMargin);
    for (auto view : std::initializer_list<std::shared_ptr<kit::View>> { thumbnail, duration, title })
        cell->contentView()->addSubview(view);
    cell->imgThumbnail = thumbnail;
    cell->lblVideoTitle = title;
    cell->lblDuration = duration;
    return cell;
}

void VideoItemCollectionViewCell::configure(const VideoItem& item)
{
    if (auto title = lblVideoTitle.lock())
        title->setText(item.videoTitle.value_or(""));
    // The token is held in the cell so that reuse can drop it; without a usable address the
    // present picture stays.
    if (isThumbnailURL(item.videoThumbnail))
        m_thumbnailLoad = loadVideoThumbnail(imgThumbnail.lock(), item.videoThumbnail);
    if (auto duration = lblDuration.lock(); duration && !item.videoDuration.empty())
        duration->setText(item.videoDuration);
}

void VideoItemCollectionViewCell::prepareForReuse()
{
    kit::CollectionViewCell::prepareForReuse();
    m_thumbnailLoad = {};
}
