#include "App/ShellHooks.h"

#include "App/AppAudioShell.h"
#include "App/AppDelegate.h"
#include "App/AppHomeHandOver.h"
#include "App/AppShell.h"
#include "App/AppVideoShell.h"
#include "App/VideoHandOver.h"
#include "Video/SystemPlayerViewController.h"

void ShellHooks::install()
{
    // Every movie-player screen, whoever presented it, gives the overlays
    // back when it closes.
    SystemPlayerViewController::willDisappearHook() = [] {
        VideoHandOver::restoreBanner();
        appDelegate().showMiniPlayer();
    };
    AppShell::installWindowHooks();
    AppAudioShell::install();
    AppHomeHandOver::install();
    AppVideoShell::install();
}

void ShellHooks::installOperations()
{
    AppShell::installLibraryServices();
    AppAudioShell::install();
}
