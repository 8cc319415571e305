/*
 * Lays out a carousel video tile in code: picture above, caption below, duration badge in the
 * picture's lower right corner. A derived tile calls buildViews once, which creates the views,
 * stores weak references to them and ends in setupViews for the theme's looks. The token of the
 * running picture load is kept here, so that reuse can drop it.
 */
#include "Home/VideoTileCell.h"

#include "Core/Constant.h"

#include "Home/HomeCellParts.h"
#include "Views/AppFont.h"

VideoTileCell::VideoTileCell(kit::Size size)
    : kit::CollectionViewCell(kit::Rect { 0, 0, size.width, size.height })
{
}

void VideoTileCell::buildViews(double badgeCornerRadius)
{
    const kit::Rect area = bounds();
    // A pad's tiles are wider and taller: the caption and badge grow with them.
    const bool pad = isIPad();
    const double captionHeight = pad ? 44 : 34;
    // The picture takes what the caption leaves. On a phone a tile of 160 by 124 gives a picture
    // 90 high, and the 44 by 16 badge lands at x 112, y 70, 4 points in from both edges.
    const double thumbHeight = area.height() - captionHeight;
    auto thumbnail = std::make_shared<kit::ImageView>(kit::Rect { 0, 0, area.width(), thumbHeight });
    thumbnail->setContentMode(kit::ContentMode::ScaleAspectFill);
    thumbnail->setClipsToBounds(true);
    thumbnail->layer().cornerRadius = 4;
    thumbnail->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
    const kit::Size badge = pad ? kit::Size { 56, 20 } : kit::Size { 44, 16 };
    auto duration = makeCellLabel(appFont("-Semibold", pad ? 13 : 10), kit::Color::white(),
        { area.width() - badge.width - 4, thumbHeight - badge.height - 4, badge.width, badge.height });
    duration->setTextAlignment(kit::TextAlignment::Center);
    duration->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin | kit::Autoresizing::FlexibleTopMargin);
    auto title = makeCellLabel(appFont("-Regular", pad ? 15 : 12), kit::Color::white(), { 2, thumbHeight + 2, area.width() - 4, captionHeight - 4 });
    title->setNumberOfLines(2);
    title->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleTopMargin);
    // Later subviews draw on top, so the badge must follow the thumbnail.
    for (auto view : std::initializer_list<std::shared_ptr<kit::View>> { thumbnail, duration, title })
        contentView()->addSubview(view);
    // These references are weak: the content view keeps the views alive. They must be set before
    // setupViews, which skips a label it cannot lock and would leave its colours unset.
    imgThumbnail = thumbnail;
    lblVideoTitle = title;
    lblDuration = duration;
    setupViews(badgeCornerRadius);
}

void VideoTileCell::setupViews(double badgeCornerRadius)
{
    setBackgroundColor(themeBackgroundColor());
    if (auto title = lblVideoTitle.lock())
        title->setTextColor(themeTextColor());
    if (auto duration = lblDuration.lock()) {
        duration->setBackgroundColor(kit::Color::rgba(0, 0, 0, 0.3));
        duration->setTextColor(themeTextColor());
        duration->layer().cornerRadius = badgeCornerRadius;
        duration->setClipsToBounds(true);
    }
}

void VideoTileCell::prepareForReuse()
{
    kit::CollectionViewCell::prepareForReuse();
    // Dropping the token keeps a late picture of the previous video out of the reused tile.
    m_thumbnailLoad = {};
}
