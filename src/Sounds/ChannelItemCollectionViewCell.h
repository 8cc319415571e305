// ChannelItemCollectionViewCell: the round category tile of the home feed's
// channel carousel: a circle as wide as channelItemSize with a 2-point
// border in the theme's highlight colour on the theme's background. The
// carousel writes lblTitle. Main thread only.
#pragma once

#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <memory>

class ChannelItemCollectionViewCell : public kit::CollectionViewCell {
public:
    static constexpr const char* nibName = "ChannelItemCollectionViewCell";

    ChannelItemCollectionViewCell();
    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);

    void awakeFromNib();
    void layoutSubviews() override;

    std::weak_ptr<kit::Label> lblTitle;
    std::weak_ptr<kit::ImageView> imgBackgroundView;
};
