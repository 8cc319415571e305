// SoundSearchHintViewCell: the row of a sound category in the search
// screen (nib "SoundSearchHintViewCell"): its text label, centred, in the
// theme's text colour on the theme's background. Main thread only.
#pragma once

#include "kit/ui/TableViewCell.h"

#include <memory>

class SoundSearchHintViewCell : public kit::TableViewCell {
public:
    static constexpr const char* nibName = "SoundSearchHintViewCell";

    SoundSearchHintViewCell();
    static void registerNib();

    void awakeFromNib();
};
