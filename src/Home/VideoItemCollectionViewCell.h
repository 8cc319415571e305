// VideoItemCollectionViewCell: the small video tile of VideoTableViewCell's
// strip (nib "VideoItemCollectionViewCell"): thumbnail, title, duration.
// An empty duration leaves the badge as it was. Main thread only.
#pragma once

#include "Core/VideoItem.h"
#include "kit/net/RequestToken.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <memory>

class VideoItemCollectionViewCell : public kit::CollectionViewCell {
public:
    static constexpr const char* nibName = "VideoItemCollectionViewCell";

    VideoItemCollectionViewCell();
    static void registerNib();
    static std::shared_ptr<kit::View> loadNib();

    void configure(const VideoItem& item);
    void prepareForReuse() override;

    std::weak_ptr<kit::ImageView> imgThumbnail;
    std::weak_ptr<kit::Label> lblVideoTitle;
    std::weak_ptr<kit::Label> lblDuration;

private:
    kit::RequestToken m_thumbnailLoad;
};
