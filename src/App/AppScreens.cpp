#include "App/AppScreens.h"

#include "App/LaunchScreenViewController.h"
#include "AppPages/AppPagesScreens.h"
#include "Recording/RecordViewController.h"
#include "VorOrovur/ImportAudioViewController.h"

void registerAppScreens()
{
    LaunchScreenViewController::registerScene();
    RecordViewController::registerScene();
    ImportAudioViewController::registerScene();
    registerAppPages();
}
