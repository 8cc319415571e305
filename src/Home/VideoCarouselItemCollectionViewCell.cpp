/*
 * Fills a wide video tile with title, duration and picture. The views come from the base class's
 * buildViews, and configure writes to them through weak references.
 */
#include "Home/VideoCarouselItemCollectionViewCell.h"

#include "Core/Constant.h"
#include "Home/VideoThumbnail.h"
#include "kit/image/NamedImage.h"
#include "kit/ui/Nib.h"

VideoCarouselItemCollectionViewCell::VideoCarouselItemCollectionViewCell()
    : VideoTileCell(videoCarouselItemSize())
{
}

void VideoCarouselItemCollectionViewCell::registerNib()
{
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, [](kit::Responder*) { return loadNib(); });
}

std::shared_ptr<kit::View> VideoCarouselItemCollectionViewCell::loadNib()
{
    auto cell = std::make_shared<VideoCarouselItemCollectionViewCell>();
    cell->buildViews(5);
    return cell;
}

void VideoCarouselItemCollectionViewCell::configure(const VideoItem& item)
{
    if (auto title = lblVideoTitle.lock())
        title->setText(item.videoTitle.value_or(""));
    if (auto duration = lblDuration.lock()) {
        duration->setHidden(item.videoDuration.empty());
        if (!item.videoDuration.empty())
            duration->setText(item.videoDuration);
    }
    // Without this image no picture is loaded; the title and duration are already set by then.
    if (!kit::namedImageExists("default.png"))
        return;
    const std::string thumbnail = item.videoThumbnail.value_or("");
    std::optional<std::string> url;
    // The id must be present and empty. A missing id does not count and goes on to the plain
    // thumbnail.
    if (item.channelID && item.channelID->empty()) {
        const std::string larger = highQualityThumbnail(thumbnail);
        if (isThumbnailURL(larger))
            url = larger;
    }
    // Also the fallback when the larger picture's address turns out not to be usable.
    if (!url && isThumbnailURL(thumbnail))
        url = thumbnail;
    if (url)
        m_thumbnailLoad = loadVideoThumbnail(imgThumbnail.lock(), url);
}
