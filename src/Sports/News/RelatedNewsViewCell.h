// RelatedNewsViewCell: a 70-point row of a related article in the article
// screen: a thumbnail at the leading edge, the title and the publish time.
//
// Made by the nib "RelatedNewsViewCell"; the texts take the theme's text
// colour. configure follows the card's rules (a missing or unusable
// thumbnail leaves the picture as it was).
#pragma once

#include "Core/NewsItem.h"
#include "kit/net/RequestToken.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

class RelatedNewsViewCell : public kit::TableViewCell {
public:
    static constexpr const char* nibName = "RelatedNewsViewCell";
    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);

    RelatedNewsViewCell();
    void configure(const NewsItem& item);
    void layoutSubviews() override;

    std::weak_ptr<kit::ImageView> imgThumbnail;
    std::weak_ptr<kit::Label> lblNewsTitle;
    std::weak_ptr<kit::Label> lblPublishDate;

private:
    kit::RequestToken m_pictureLoad;
};
