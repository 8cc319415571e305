#include "App/AppScreens.h"

#include "App/LaunchScreenViewController.h"
#include "Recording/RecordViewController.h"
#include "Sports/MatchDetail/MatchDetailViewController.h"
#include "VorOrovur/ImportAudioViewController.h"

void registerAppScreens()
{
    LaunchScreenViewController::registerScene();
    RecordViewController::registerScene();
    ImportAudioViewController::registerScene();
    MatchDetailViewController::registerScene();
}
