// NewsCollectionViewCell: the article card as a collection tile, for the
// home feed's news sections; the same card and rules as NewsViewCell.
//
// Made by the nib "NewsCollectionViewCell"; the home feed registers it under
// its own reuse identifier.
#pragma once

#include "Core/NewsItem.h"
#include "Sports/News/NewsCardParts.h"
#include "kit/ui/CollectionViewCell.h"

class NewsCollectionViewCell : public kit::CollectionViewCell {
public:
    static constexpr const char* nibName = "NewsCollectionViewCell";
    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);

    NewsCollectionViewCell();
    void configure(const NewsItem& item);
    void layoutSubviews() override;

    std::weak_ptr<kit::ImageView> imgThumbnail;
    std::weak_ptr<kit::Label> lblTitle;
    std::weak_ptr<kit::Label> lblPublishTime;
    std::weak_ptr<kit::Label> lblDesc;

private:
    kit::RequestToken m_pictureLoad;
};
