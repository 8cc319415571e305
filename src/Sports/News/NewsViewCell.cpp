/*
 * Builds the article card for the news lists, delegating its views, texts and frames to the shared
 * card helpers and keeping only weak references to the views.
 */
#include "Sports/News/NewsViewCell.h"

#include "Core/CMSConfig.h"

NewsViewCell::NewsViewCell()
    : kit::TableViewCell(Style::Default, "newsCell")
{
}

std::shared_ptr<kit::View> NewsViewCell::loadNib(kit::Responder*)
{
    auto cell = std::make_shared<NewsViewCell>();
    NewsCardOutlets parts = buildNewsCard(*cell->contentView());
    cell->imgThumbnail = parts.imgThumbnail;
    cell->lblTitle = parts.lblTitle;
    cell->lblPublishTime = parts.lblPublishTime;
    cell->lblDesc = parts.lblDesc;
    cell->contentView()->setBackgroundColor(CMSConfig::settings().themeStyle.bgColor);
    return cell;
}

void NewsViewCell::configure(const NewsItem& item)
{
    // Storing a new token drops the previous one, so the last article's picture cannot arrive late
    // in a reused card.
    kit::RequestToken load = fillNewsCard({ imgThumbnail, lblTitle, lblPublishTime, lblDesc }, item);
    // A card without a usable picture keeps the load of the picture it shows.
    if (!load.isEmpty())
        m_pictureLoad = std::move(load);
}

void NewsViewCell::layoutSubviews()
{
    // The base class goes first so that the content view's bounds are up to date for the card.
    kit::TableViewCell::layoutSubviews();
    layoutNewsCard({ imgThumbnail, lblTitle, lblPublishTime, lblDesc }, contentView()->bounds());
}
