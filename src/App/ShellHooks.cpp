#include "App/ShellHooks.h"

#include "App/AppAudioShell.h"
#include "App/AppHomeHandOver.h"
#include "App/AppShell.h"
#include "App/AppVideoShell.h"

void ShellHooks::install()
{
    // AppVideoShell also gives the overlays back when any movie-player
    // screen closes, whoever presented it.
    AppShell::installWindowHooks();
    AppAudioShell::install();
    AppHomeHandOver::install();
    AppVideoShell::install();
}

void ShellHooks::installOperations()
{
    AppShell::installLibraryServices();
    AppAudioShell::install();
    AppVideoShell::install();
}
