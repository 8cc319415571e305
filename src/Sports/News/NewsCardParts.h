// NewsCardParts: the article card shared by the news list row and the home
// feed's news tile: a 16:9-ish picture with rounded corners, then the title
// (two lines), the publish time and one line of description.
//
// The parts are made into a content view and laid out from its bounds; the
// owning cell keeps weak outlets to them. Filling sets every text (a
// missing one clears its label) and starts the picture load.
#pragma once

#include "Core/NewsItem.h"
#include "kit/net/RequestToken.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <memory>

struct NewsCardOutlets {
    std::weak_ptr<kit::ImageView> imgThumbnail;
    std::weak_ptr<kit::Label> lblTitle;
    std::weak_ptr<kit::Label> lblPublishTime;
    std::weak_ptr<kit::Label> lblDesc;
};

NewsCardOutlets buildNewsCard(kit::View& contentView);
void layoutNewsCard(const NewsCardOutlets& outlets, const kit::Rect& bounds);
kit::RequestToken fillNewsCard(const NewsCardOutlets& outlets, const NewsItem& item);
