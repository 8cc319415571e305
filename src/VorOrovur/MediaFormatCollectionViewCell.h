// MediaFormatCollectionViewCell: one 50-point tile of the format picker
// (nib "MediaFormatCollectionViewCell"): the format's title on the theme's
// background, rounded by 5 points. Main thread only.
#pragma once

#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/Label.h"

#include <memory>

class MediaFormatCollectionViewCell : public kit::CollectionViewCell {
public:
    static constexpr const char* nibName = "MediaFormatCollectionViewCell";
    static constexpr double side = 50;

    MediaFormatCollectionViewCell();
    static void registerNib();
    void awakeFromNib();

    std::weak_ptr<kit::Label> lblTitle;

private:
    static std::shared_ptr<kit::View> loadNib();
};
