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
        auto mini = app.miniPlayerView();
        mini->radioItems = list;
        mini->currentIndex = index;
        mini->setPlayingChannel(sound);
    };
    sounds.currentRadioChannel = [] { return appDelegate().currentRadioChannel; };
}
