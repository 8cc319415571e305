/*
 * Wraps the shared article card in a collection tile: the static factory builds the card into a
 * new cell's content view and copies its weak outlets into the cell, and filling and layout hand
 * those same outlets back to the shared functions.
 */
#include "Sports/News/NewsCollectionViewCell.h"

#include "Core/CMSConfig.h"

NewsCollectionViewCell::NewsCollectionViewCell()
    : kit::CollectionViewCell(kit::Rect { 0, 0, 300, 285 })
{
}

std::shared_ptr<kit::View> NewsCollectionViewCell::loadNib(kit::Responder*)
{
    auto cell = std::make_shared<NewsCollectionViewCell>();
    NewsCardOutlets parts = buildNewsCard(*cell->contentView());
    cell->imgThumbnail = parts.imgThumbnail;
    cell->lblTitle = parts.lblTitle;
    cell->lblPublishTime = parts.lblPublishTime;
    cell->lblDesc = parts.lblDesc;
    cell->contentView()->setBackgroundColor(CMSConfig::settings().themeStyle.bgColor);
    return cell;
}

void NewsCollectionViewCell::configure(const NewsItem& item)
{
    kit::RequestToken load = fillNewsCard({ imgThumbnail, lblTitle, lblPublishTime, lblDesc }, item);
    // An empty token does not replace the one kept from an earlier fill.
    if (!load.isEmpty())
        m_pictureLoad = std::move(load);
}

void NewsCollectionViewCell::layoutSubviews()
{
    kit::CollectionViewCell::layoutSubviews();
    layoutNewsCard({ imgThumbnail, lblTitle, lblPublishTime, lblDesc }, contentView()->bounds());
}
