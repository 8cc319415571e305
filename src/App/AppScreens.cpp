#include "App/AppScreens.h"

#include "App/LaunchScreenViewController.h"
#include "App/AppPagesScreens.h"
#include "Recording/RecordViewController.h"
#include "Sports/News/NewsScreens.h"
#include "VorOrovur/ImportAudioViewController.h"

void registerAppScreens()
{
    LaunchScreenViewController::registerScene();
    RecordViewController::registerScene();
    ImportAudioViewController::registerScene();
    registerNewsScreens();
    registerAppPages();
}
