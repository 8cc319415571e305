// NewsViewCell: the card of one article in the news lists: picture, title,
// publish time and one line of description.
//
// Made by the nib "NewsViewCell". configure overwrites every text; a
// missing or unusable thumbnail leaves the picture as it was (a reused card
// keeps its previous picture). The cell keeps no reference to the article.
#pragma once

#include "Core/NewsItem.h"
#include "Sports/News/NewsCardParts.h"
#include "kit/ui/TableViewCell.h"

class NewsViewCell : public kit::TableViewCell {
public:
    static constexpr const char* nibName = "NewsViewCell";
    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);

    NewsViewCell();
    void configure(const NewsItem& item);
    void layoutSubviews() override;

    std::weak_ptr<kit::ImageView> imgThumbnail;
    std::weak_ptr<kit::Label> lblTitle;
    std::weak_ptr<kit::Label> lblPublishTime;
    std::weak_ptr<kit::Label> lblDesc;

private:
    kit::RequestToken m_pictureLoad;
};
