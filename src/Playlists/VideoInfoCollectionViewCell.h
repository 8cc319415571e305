// VideoInfoCollectionViewCell: the chooser's header with the video being
// filed: its thumbnail (through the shared image loader, "default.png"
// while it loads) and title. Main thread only.
#pragma once

#include "Core/VideoItem.h"
#include "kit/net/RequestToken.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <memory>

class VideoInfoCollectionViewCell : public kit::CollectionViewCell {
public:
    static constexpr const char* nibName = "VideoInfoCollectionViewCell";

    VideoInfoCollectionViewCell();
    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);
    void configure(const VideoItem& video);
    void layoutSubviews() override;

    std::weak_ptr<kit::ImageView> imgThumbnail;
    std::weak_ptr<kit::Label> lblVideoTitle;
    std::weak_ptr<kit::View> vContainer;

private:
    kit::RequestToken m_thumbnailLoad;
};
