// RoundCollectionViewCell: a tile with one fixed icon-font glyph (a
// football) and a name label. It has no operation beyond its set-up when
// its nib "RoundCollectionViewCell" wakes.
#pragma once

#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <memory>

class RoundCollectionViewCell : public kit::CollectionViewCell {
public:
    static constexpr const char* nibName = "RoundCollectionViewCell";

    RoundCollectionViewCell();

    // The builder of the nib (registered by registerSharedViewNibs).
    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);

    void awakeFromNib();
    void layoutSubviews() override;

    // Point size of the glyph: 30 on a pad, 22 elsewhere.
    const double fontSize;

    std::weak_ptr<kit::Label> lblCategoryName;
    std::weak_ptr<kit::ImageView> imvCategory;
    std::weak_ptr<kit::Label> lblIcon;
};
