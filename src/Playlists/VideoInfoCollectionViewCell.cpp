/*
 * Builds in code a cell whose picture fills it, with a half-transparent title strip along the
 * bottom, and fills it from a video. loadNib hands the views to the content view, which keeps them
 * alive, while the cell itself holds only weak pointers. configure and layoutSubviews therefore
 * lock each pointer and skip a view that is not there, as on a cell made by the constructor alone.
 */
#include "Playlists/VideoInfoCollectionViewCell.h"

#include "Core/CMSConfig.h"
#include "Views/AppFont.h"
#include "kit/base/WeakBind.h"
#include "kit/image/NamedImage.h"
#include "kit/net/ImageLoader.h"

VideoInfoCollectionViewCell::VideoInfoCollectionViewCell()
    : kit::CollectionViewCell(kit::Rect { 0, 0, 375, 170 })
{
}

std::shared_ptr<kit::View> VideoInfoCollectionViewCell::loadNib(kit::Responder*)
{
    auto cell = std::make_shared<VideoInfoCollectionViewCell>();
    auto thumbnail = std::make_shared<kit::ImageView>();
    thumbnail->setContentMode(kit::ContentMode::ScaleAspectFill);
    thumbnail->setClipsToBounds(true);
    auto container = std::make_shared<kit::View>();
    auto title = std::make_shared<kit::Label>();
    title->setFont(appFont("-Semibold", 15));
    title->setNumberOfLines(2);
    cell->contentView()->addSubview(thumbnail);
    cell->contentView()->addSubview(container);
    container->addSubview(title);
    cell->imgThumbnail = thumbnail;
    cell->vContainer = container;
    cell->lblVideoTitle = title;
    const ThemeStyle& theme = CMSConfig::settings().themeStyle;
    if (theme.textColor)
        title->setTextColor(*theme.textColor);
    if (theme.bgColor)
        container->setBackgroundColor(theme.bgColor->withAlpha(0.5));
    return cell;
}

void VideoInfoCollectionViewCell::configure(const VideoItem& video)
{
    if (auto title = lblVideoTitle.lock())
        title->setText(video.videoTitle.value_or(""));
    auto thumbnail = imgThumbnail.lock();
    // With no thumbnail address no load starts, and the placeholder is not set either.
    if (!thumbnail || !video.videoThumbnail || video.videoThumbnail->empty())
        return;
    // The callback holds the image view weakly, and the token of the latest load stays with the
    // cell.
    m_thumbnailLoad = kit::ImageLoader::shared().setImage(*video.videoThumbnail, kit::namedImage("default.png"),
        kit::weakBind(thumbnail, [](kit::ImageView& view, kit::ImagePtr image) { view.setImage(image); }));
}

void VideoInfoCollectionViewCell::layoutSubviews()
{
    kit::CollectionViewCell::layoutSubviews();
    const kit::Rect area = contentView()->bounds();
    if (auto thumbnail = imgThumbnail.lock())
        thumbnail->setFrame(area);
    // In a cell 170 high the strip covers 120 to 170; the title's frame is relative to it, hence y
    // 0.
    if (auto container = vContainer.lock())
        container->setFrame({ 0, area.height() - 50, area.width(), 50 });
    if (auto title = lblVideoTitle.lock())
        title->setFrame({ 10, 0, area.width() - 20, 50 });
}
