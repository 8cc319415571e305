// SoundCollectionViewCellDelegate: the screen that owns sound tiles and rows.
// Both operations are optional: the defaults do nothing, so a screen
// overrides only what it answers.
#pragma once

#include "Core/RadioItem.h"

class SoundCollectionViewCellDelegate {
public:
    virtual ~SoundCollectionViewCellDelegate() = default;
    // The play button of a tile or row.
    virtual void didSelectedPlayWithRadioItem(const RadioItem&) { }
    // A tile removed the sound's download; the list it shows may change.
    virtual void reloadSoundDataWithSoundItem(const RadioItem&) { }
};
