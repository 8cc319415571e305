// ViewAllCollectionViewCell: the last tile of a long sound carousel, "View
// all" (nib "ViewAllCollectionViewCell"); it has no behaviour of its own.
#pragma once

#include "kit/ui/CollectionViewCell.h"

#include <memory>

class ViewAllCollectionViewCell : public kit::CollectionViewCell {
public:
    static constexpr const char* nibName = "ViewAllCollectionViewCell";

    ViewAllCollectionViewCell();
    static void registerNib();
    static std::shared_ptr<kit::View> loadNib();
};
