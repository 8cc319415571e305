// DeepLinkCollectionViewCell: a tile for items of type "deepLink": a title,
// a message (the item's icon field carries it) and a button caption (the
// item's note). What a tap does is up to the screen that shows the cell;
// the cell attaches no action to its button. Absent fields leave a reused
// cell's previous texts in place.
#pragma once

#include "Core/PlaylistItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/Label.h"

#include <memory>

class DeepLinkCollectionViewCell : public kit::CollectionViewCell {
public:
    static constexpr const char* nibName = "DeepLinkCollectionViewCell";

    DeepLinkCollectionViewCell();

    // The builder of the nib (registered by registerSharedViewNibs).
    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);

    void awakeFromNib();
    void configure(const PlaylistItem& item);
    void layoutSubviews() override;

    std::weak_ptr<kit::Label> lblTitle;
    std::weak_ptr<kit::Label> lblMessage;
    std::weak_ptr<kit::Button> btnAction;
};
