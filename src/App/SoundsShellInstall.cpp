#include "App/SoundsShellInstall.h"

#include "App/AppDelegate.h"
#include "Audio/AudioMiniPlayerView.h"
#include "Sounds/SoundsShell.h"

void installSoundsShell()
{
    auto& sounds = SoundsShell::shared();
    sounds.playSound = [](const RadioItem& sound, const std::vector<RadioItem>& list, int index) {
        auto& app = appDelegate();
        if (!app.hasInitMiniPlayerView) {
            app.presentRadioPlayer(sound, list, index);
            return;
        }
        app.showMiniPlayer();
        // The bar takes the sound and its list and plays it: whatever played
        // there before (a radio channel) gives way.
        auto mini = app.miniPlayerView();
        mini->setChannelItems(sound, list, index);
        mini->playChannelItem(sound);
    };
    sounds.currentRadioChannel = [] { return appDelegate().currentRadioChannel; };
}
