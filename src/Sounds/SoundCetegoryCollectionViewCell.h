// SoundCetegoryCollectionViewCell: a category tile of the sound categories
// carousel: a rounded tile with the "soundwave" picture under a dark blur
// and the category's name ("Title (icon)" when the category has an icon
// text). The blur is added once, when the nib wakes. Main thread only.
#pragma once

#include "Core/PlaylistItem.h"
#include "kit/image/Image.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <memory>
#include <string>

class SoundCetegoryCollectionViewCell : public kit::CollectionViewCell {
public:
    static constexpr const char* nibName = "SoundCetegoryCollectionViewCell";

    SoundCetegoryCollectionViewCell();
    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);

    void awakeFromNib();
    void configure(const PlaylistItem& item);
    void setBackgroundImage(const kit::ImagePtr& image);
    void layoutSubviews() override;

    // The tile's text for a category.
    static std::string categoryText(const PlaylistItem& item);

    std::weak_ptr<kit::ImageView> imgBackgroundView;
    std::weak_ptr<kit::Label> lblCategoryName;
};
