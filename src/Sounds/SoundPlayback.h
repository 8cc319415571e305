// SoundPlayback: how the sound screens play through the audio library:
// a sound from its list, the channel the audio players hold now, and the
// full audio player's next and previous item for the remote controls.
// Main thread only.
#pragma once

#include "Core/RadioItem.h"

#include <optional>
#include <vector>

namespace SoundPlayback {

// Plays the sound with its list: through the mini player once it is in the
// window (whatever played there before gives way), otherwise in the audio
// player screen.
void play(const RadioItem& sound, const std::vector<RadioItem>& list, int index);
std::optional<RadioItem> currentChannel();
// The full audio player steps to its next or previous item.
void next();
void previous();

} // namespace SoundPlayback
