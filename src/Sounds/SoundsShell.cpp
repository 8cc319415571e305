/*
 * Forwards the sound screens' requests to functions installed in one shared instance, testing each
 * first because calling an empty std::function throws.
 */
#include "Sounds/SoundsShell.h"

#include "kit/base/Checks.h"

SoundsShell& SoundsShell::shared()
{
    KIT_ASSERT_MAIN_THREAD();
    static SoundsShell shell;
    return shell;
}

// Assigns over the shared object, so references obtained earlier stay valid.
void SoundsShell::reset() { shared() = SoundsShell(); }

void SoundsShell::play(const RadioItem& sound, const std::vector<RadioItem>& list, int index) const
{
    if (playSound)
        playSound(sound, list, index);
}

std::optional<RadioItem> SoundsShell::currentChannel() const
{
    return currentRadioChannel ? currentRadioChannel() : std::nullopt;
}

void SoundsShell::next() const
{
    if (playNextAudio)
        playNextAudio();
}

void SoundsShell::previous() const
{
    if (playPreviousAudio)
        playPreviousAudio();
}
