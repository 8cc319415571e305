// RoundTileCell: a tile of the home feed's "category" section, one round of
// a league (nib "RoundTileCell"): the round's title with a disclosure mark
// on a rounded panel in the theme's colours. A tap opens the round's
// matches through the feed. Main thread only.
#pragma once

#include "Core/PlaylistItem.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/Label.h"

#include <memory>

class RoundTileCell : public kit::CollectionViewCell {
public:
    static constexpr const char* nibName = "RoundTileCell";

    RoundTileCell();
    static void registerNib();
    static std::shared_ptr<kit::View> loadNib();

    void configure(const PlaylistItem& round);
    void layoutSubviews() override;

    std::weak_ptr<kit::Label> lblTitle;
    std::weak_ptr<kit::Label> lblMark;
};
