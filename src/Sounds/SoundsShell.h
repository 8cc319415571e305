// SoundsShell: what the sound screens ask of the app shell beyond the shell
// operations (banner, tab bar, tracking, database root): playing a sound
// from a list, the channel the audio players hold now, and the audio player
// screen's next and previous item for the remote controls.
//
// The app installs these at launch; tests install recorders. An unset
// member does nothing, and the current channel is then none. Main thread
// only.
#pragma once

#include "Core/RadioItem.h"

#include <functional>
#include <optional>
#include <vector>

struct SoundsShell {
    // Plays the sound with its list: through the mini player once it is in
    // the window, otherwise in the audio player screen.
    std::function<void(const RadioItem& sound, const std::vector<RadioItem>& list, int index)> playSound;
    std::function<std::optional<RadioItem>()> currentRadioChannel;
    std::function<void()> playNextAudio;
    std::function<void()> playPreviousAudio;

    static SoundsShell& shared();
    // Back to no operations (tests).
    static void reset();

    void play(const RadioItem& sound, const std::vector<RadioItem>& list, int index) const;
    std::optional<RadioItem> currentChannel() const;
    void next() const;
    void previous() const;
};
