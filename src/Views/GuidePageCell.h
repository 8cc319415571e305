// GuidePageCell: what the guide carousel needs of its page cell (the guide
// page cell made from the nib "GuideCollectionViewCell"): a collection cell
// that fills itself from a configuration item.
#pragma once

#include "Core/PlaylistItem.h"
#include "kit/ui/CollectionViewCell.h"

class GuidePageCell : public kit::CollectionViewCell {
public:
    using kit::CollectionViewCell::CollectionViewCell;

    virtual void configure(const PlaylistItem& item) = 0;
};
