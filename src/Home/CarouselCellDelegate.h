// CarouselCellDelegate: what a sound carousel of the feed reports: the
// view-all tile of a section, and a sound that started playing.
#pragma once

#include "Core/PlaylistItem.h"
#include "Core/RadioItem.h"

class CarouselCellDelegate {
public:
    virtual ~CarouselCellDelegate() = default;
    virtual void didSelectedViewAllWithSection(const PlaylistItem& section) = 0;
    virtual void didSelectedCellItemWithSoundItem(const RadioItem& item) = 0;
};
