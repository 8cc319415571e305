// CategoryCollectionViewCell: a category tile (items of type "menuItem"):
// an icon, either an icon-font glyph or a bundle picture, over a blurred
// background picture, with the category's name below.
//
// The cell is the root of the nib "CategoryCollectionViewCell" and sets
// itself up when the nib wakes. configure picks the glyph (a fixed
// fallback for a missing or unknown code name) and, by the item's note,
// the icon style ("solid", "brand") or a picture ("image"); any other note
// leaves a reused cell's style and visibility as they were.
#pragma once

#include "Core/PlaylistItem.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <memory>

class CategoryCollectionViewCell : public kit::CollectionViewCell {
public:
    static constexpr const char* nibName = "CategoryCollectionViewCell";

    CategoryCollectionViewCell();

    // The builder of the nib (registered by registerSharedViewNibs).
    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);

    void awakeFromNib();
    void configure(const PlaylistItem& item);
    void layoutSubviews() override;

    // Point size of the glyph: 50 on a pad, 25 elsewhere.
    const double fontSize;

    std::weak_ptr<kit::ImageView> imgBackgroundView;
    std::weak_ptr<kit::Label> lblCategoryName;
    std::weak_ptr<kit::ImageView> imvCategory;
    std::weak_ptr<kit::Label> lblIcon;
};
