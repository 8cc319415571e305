// The sound rows both search screens list: the look of the sound playing now,
// and where a tapped sound plays. Main thread only.
#pragma once

#include "Core/RadioItem.h"

#include <vector>

class SoundViewCell;

// Fills the row with `sound`, without a selection look; the sound playing now
// shows in the highlight colour with the loud icon.
void configureSearchSoundRow(SoundViewCell& cell, const RadioItem& sound);

// Plays `item`, the `index`th of `list`, in the mini player (or the audio
// player while there is no mini player yet) and makes it the current channel.
void playSearchSound(const RadioItem& item, const std::vector<RadioItem>& list, int index);
