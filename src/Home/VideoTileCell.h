// VideoTileCell: what the two carousel video tiles share: the thumbnail,
// the title and the duration badge, and their looks (setupViews: theme
// background and text, the badge on black at alpha 0.3 with rounded
// corners). The tiles fill themselves in their own configure.
// Main thread only.
#pragma once

#include "kit/net/RequestToken.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <memory>

class VideoTileCell : public kit::CollectionViewCell {
public:
    explicit VideoTileCell(kit::Size size);

    std::weak_ptr<kit::ImageView> imgThumbnail;
    std::weak_ptr<kit::Label> lblVideoTitle;
    std::weak_ptr<kit::Label> lblDuration;

    void prepareForReuse() override;

protected:
    // Builds the tile's views (the nib) and applies setupViews.
    void buildViews(double badgeCornerRadius);
    void setupViews(double badgeCornerRadius);

    kit::RequestToken m_thumbnailLoad;
};
